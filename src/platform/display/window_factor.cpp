/*
 * Finds the largest whole factor at which a framed window fits the display, and steps a factor
 * within that limit.
 */
#include "platform/display/window_factor.h"

#include <algorithm>

namespace platform {

int LargestWindowFactor(int clientWidth, int clientHeight, int frameWidth, int frameHeight,
                        int usableWidth, int usableHeight) {
    if (clientWidth <= 0 || clientHeight <= 0) return 1;
    const int across = (usableWidth - frameWidth) / clientWidth;
    const int down = (usableHeight - frameHeight) / clientHeight;
    return std::max(1, std::min(across, down));
}

int StepWindowFactor(int factor, int step, int largest) {
    const int next = std::clamp(factor + step, 1, std::max(1, largest));
    // From 4 with largest 2, a step up stays at 4 rather than shrinking the window; a step down
    // gives 2.
    return step > 0 && next < factor ? factor : next;
}

}  // namespace platform
