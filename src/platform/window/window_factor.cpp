#include "platform/window/window_factor.h"

#include <algorithm>

#include "platform/display/whole_scale.h"

namespace platform {

// As fullscreen enlarges the client area, within what the frame leaves of the display.
int LargestWindowFactor(int clientWidth, int clientHeight, int frameWidth, int frameHeight,
                        int usableWidth, int usableHeight) {
    return FitWholeScale(clientWidth, clientHeight, usableWidth - frameWidth,
                         usableHeight - frameHeight)
        .factor;
}

int StepWindowFactor(int factor, int step, int largest) {
    const int next = std::clamp(factor + step, 1, std::max(1, largest));
    return step > 0 && next < factor ? factor : next;
}

int FittingWindowFactor(int chosen, int largest) {
    return StepWindowFactor(chosen, 0, largest);
}

}  // namespace platform
