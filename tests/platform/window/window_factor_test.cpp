#include "platform/window/window_factor.h"

#include <gtest/gtest.h>

namespace {

using platform::LargestWindowFactor;
using platform::StepWindowFactor;

TEST(WindowFactor, TheLargestWholeFactorWhoseOuterFrameFitsTheUsableArea) {
    const struct {
        int clientWidth, clientHeight, frameWidth, frameHeight, usableWidth, usableHeight;
        int largest;
    } cases[] = {
        {640, 490, 0, 0, 1024, 768, 1},    // no window manager, a small screen
        {638, 465, 2, 25, 2560, 1440, 3},  // 3 x 465 + 25 = 1420; 4 would need 1885
        {638, 465, 2, 25, 2560, 1419, 2},  // one row short of 3
        {638, 465, 2, 25, 2560, 1420, 3},  // exactly
        {638, 465, 2, 25, 1915, 1440, 2},  // the width decides: 3 x 638 + 2 = 1916
        {638, 465, 2, 25, 3840, 2100, 4},  // 4K under a panel: 4 x 465 + 25 = 1885
        {638, 465, 2, 25, 7680, 4320, 9},  // 8K
        {640, 490, 0, 0, 600, 400, 1},     // larger than the screen already: 1 all the same
        {640, 490, 40, 40, 20, 20, 1},     // a frame wider than the area
        {0, 0, 0, 0, 1920, 1080, 1},       // no client area yet
    };
    for (const auto& c : cases)
        EXPECT_EQ(LargestWindowFactor(c.clientWidth, c.clientHeight, c.frameWidth, c.frameHeight,
                                      c.usableWidth, c.usableHeight),
                  c.largest)
            << c.clientWidth << "x" << c.clientHeight << " framed " << c.frameWidth << "x"
            << c.frameHeight << " on " << c.usableWidth << "x" << c.usableHeight;
}

TEST(WindowFactor, StepsStayWithinOneAndTheLargest) {
    const struct {
        int factor, step, largest, next;
    } cases[] = {
        {1, +1, 3, 2}, {2, +1, 3, 3}, {3, +1, 3, 3},  // up, and nothing beyond the largest
        {3, -1, 3, 2}, {2, -1, 3, 1}, {1, -1, 3, 1},  // down, and nothing below 1
        {1, +1, 1, 1}, {1, -1, 1, 1},                 // a screen with room for 1 only
        {5, 0, 3, 3},  {2, 0, 3, 2},  {0, 0, 3, 1},   // a remembered factor, fitted to the screen
        {5, -1, 3, 3},                                // too large for today's screen: down to fit
        {5, +1, 3, 5},                                // but a step up never shrinks the window
    };
    for (const auto& c : cases)
        EXPECT_EQ(StepWindowFactor(c.factor, c.step, c.largest), c.next)
            << c.factor << " stepped " << c.step << " with room for " << c.largest;
}

}  // namespace
