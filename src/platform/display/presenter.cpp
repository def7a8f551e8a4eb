#include "platform/display/presenter.h"

namespace platform {

WholeScale ShownLayout::PlacementOn(int areaWidth, int areaHeight) const {
    const bool imposed =
        keepsOwnSize && (areaWidth != clientWidth * factor || areaHeight != clientHeight * factor);
    if (!fullscreen && !imposed) return WholeScale{factor, 0, 0};
    WholeScale placement = FitWholeScale(clientWidth, clientHeight, areaWidth, areaHeight);
    // What play draws is centred, the rest of the client area (black in play) beside and below it.
    if (playfieldWidth > 0 && playfieldWidth < clientWidth)
        placement.left = (areaWidth - playfieldWidth * placement.factor) / 2;
    if (playfieldHeight > 0 && playfieldHeight < clientHeight)
        placement.top = (areaHeight - playfieldHeight * placement.factor) / 2;
    return placement;
}

}  // namespace platform
