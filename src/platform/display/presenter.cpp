#include "platform/display/presenter.h"

namespace platform {

WholeScale ShownLayout::PlacementOn(int areaWidth, int areaHeight) const {
    const int ownWidth = pointWidth > 0 ? pointWidth : areaWidth;
    const int ownHeight = pointHeight > 0 ? pointHeight : areaHeight;
    const bool imposed =
        keepsOwnSize && (ownWidth != clientWidth * factor || ownHeight != clientHeight * factor);
    if (!fullscreen && !imposed) {
        if (areaWidth == ownWidth && areaHeight == ownHeight) return WholeScale{factor, 0, 0};
        return FitWholeScale(clientWidth, clientHeight, areaWidth, areaHeight);
    }
    WholeScale placement = FitWholeScale(clientWidth, clientHeight, areaWidth, areaHeight);
    // What play draws is centred, the rest of the client area (black in play) beside and below it.
    if (playfieldWidth > 0 && playfieldWidth < clientWidth)
        placement.left = (areaWidth - playfieldWidth * placement.factor) / 2;
    if (playfieldHeight > 0 && playfieldHeight < clientHeight)
        placement.top = (areaHeight - playfieldHeight * placement.factor) / 2;
    return placement;
}

}  // namespace platform
