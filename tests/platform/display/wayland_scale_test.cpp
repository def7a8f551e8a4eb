#include "platform/display/wayland_scale.h"

#include <gtest/gtest.h>

namespace {

using platform::OutputPoints;
using platform::OutputReport;
using platform::OutputScale;
using platform::PixelsAtScale;
using platform::PointSize;

// What an output tells after a change of its scale gives its size in points now, and its scale:
// the window's pixels and the room for its factor follow from them.
TEST(WaylandScale, AnOutputsPointsAndScaleAsItTellsThemNow) {
    const struct {
        OutputReport output;
        int width, height;  // 0 for none
        double scale;
    } cases[] = {
        {{1920, 1080, 1, 1920, 1080}, 1920, 1080, 1.0},
        {{1920, 1080, 2, 1280, 720}, 1280, 720, 1.5},  // fractional: the whole scale is its ceiling
        {{1920, 1080, 2, 960, 540}, 960, 540, 2.0},
        {{3840, 2160, 2, 2194, 1234}, 2194, 1234, 3840.0 / 2194},  // 1.75, the points rounded
        {{1920, 1080, 2, 720, 1280}, 720, 1280, 1.5},  // turned a quarter: the mode is not
        {{1920, 1080, 2, 0, 0}, 960, 540, 2.0},        // no xdg-output: the whole scale
        {{0, 0, 3, 0, 0}, 0, 0, 3.0},                  // nothing but the whole scale yet
        {{0, 0, 1, 1280, 720}, 1280, 720, 1.0},        // no current mode told
    };
    for (const auto& c : cases) {
        const OutputReport& o = c.output;
        const std::optional<PointSize> points = OutputPoints(o);
        EXPECT_EQ(points.value_or(PointSize{}), (PointSize{c.width, c.height}))
            << o.modeWidth << "x" << o.modeHeight << " at " << o.wholeScale << ", logical "
            << o.logicalWidth << "x" << o.logicalHeight;
        EXPECT_DOUBLE_EQ(OutputScale(o), c.scale)
            << o.modeWidth << "x" << o.modeHeight << " at " << o.wholeScale << ", logical "
            << o.logicalWidth << "x" << o.logicalHeight;
    }
}

TEST(WaylandScale, PointsInPixelsRoundHalfwayAwayFromZero) {
    const struct {
        int points;
        double scale;
        int pixels;
    } cases[] = {
        {640, 1.0, 640},         {640, 1.5, 960},  {490, 1.5, 735}, {490, 2.0, 980},
        {1280, 1.5, 1920},       {720, 1.5, 1080}, {641, 1.5, 962},  // 961.5 up, as SDL rounds
        {490, 1.25, 613},                                            // 612.5 up
        {490, 180 / 120.0, 735},                                     // the preferred scale's unit
    };
    for (const auto& c : cases)
        EXPECT_EQ(PixelsAtScale(c.points, c.scale), c.pixels) << c.points << " at " << c.scale;
}

}  // namespace
