/*
 * Picks the scale and offset of the client area on a window area. A plain window at its own size
 * keeps its factor at the top left; otherwise the client area is fitted, and in fullscreen or at
 * an imposed size the playfield is what gets centred. Sharp fitting falls back to a whole factor
 * when it yields no placement.
 */
#include "platform/display/presenter.h"

namespace platform {

WholeScale ShownLayout::PlacementOn(int areaWidth, int areaHeight) const {
    const int ownWidth = pointWidth > 0 ? pointWidth : areaWidth;
    const int ownHeight = pointHeight > 0 ? pointHeight : areaHeight;
    // Compared in points where they are known, since on a scaled output the area's pixels would
    // differ even at the window's own size.
    const bool imposed =
        keepsOwnSize && (ownWidth != clientWidth * factor || ownHeight != clientHeight * factor);
    if (!fullscreen && !imposed) {
        if (areaWidth == ownWidth && areaHeight == ownHeight) return WholeScale{factor, 0, 0};
        if (sharp)
            if (const std::optional<WholeScale> placement = FitSharpScale(
                    clientWidth, clientHeight, clientWidth, clientHeight, areaWidth, areaHeight))
                return *placement;
        return FitWholeScale(clientWidth, clientHeight, areaWidth, areaHeight);
    }
    // What play draws is centred, the rest of the client area (black in play) beside and below it.
    const bool playfieldNarrower = playfieldWidth > 0 && playfieldWidth < clientWidth;
    const bool playfieldShorter = playfieldHeight > 0 && playfieldHeight < clientHeight;
    if (sharp)
        if (const std::optional<WholeScale> placement = FitSharpScale(
                clientWidth, clientHeight, playfieldNarrower ? playfieldWidth : clientWidth,
                playfieldShorter ? playfieldHeight : clientHeight, areaWidth, areaHeight))
            return *placement;
    WholeScale placement = FitWholeScale(clientWidth, clientHeight, areaWidth, areaHeight);
    // At factor 2, a playfield 400 wide on an area of 1920 starts at (1920 - 800) / 2 = 560.
    if (playfieldNarrower) placement.left = (areaWidth - playfieldWidth * placement.factor) / 2;
    if (playfieldShorter) placement.top = (areaHeight - playfieldHeight * placement.factor) / 2;
    return placement;
}

}  // namespace platform
