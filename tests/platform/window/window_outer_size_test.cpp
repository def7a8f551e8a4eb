// The client area a window manager's frame leaves of the game's outer size of 640 x 490, where the
// client must hold the 512 x 460 playfield.
#include <gtest/gtest.h>

#include "platform/window/window_geometry.h"

namespace {

using platform::ClientSize;
using platform::ClientWithin;
using platform::Frame;

struct FrameCase {
    const char* desktop;
    Frame frame;  // top, left, bottom, right
    ClientSize client;
};

TEST(ClientWithinTest, KeepsTheOuterSizeWhereTheFrameLeavesThePlayfieldAndGrowsPastItElsewhere) {
    const ClientSize playfield{512, 460};
    const FrameCase cases[] = {
        {"no window manager", {0, 0, 0, 0}, {640, 490}},
        {"openbox's 20-pixel title", {20, 1, 1, 1}, {638, 469}},
        {"a title that leaves the playfield exactly", {30, 0, 0, 0}, {640, 460}},
        {"GNOME's and KDE's 37-pixel title on XWayland", {37, 0, 0, 0}, {640, 460}},
        {"a title and borders together too tall", {35, 4, 4, 4}, {632, 460}},
        {"borders too wide", {20, 70, 1, 70}, {512, 469}},
        {"a frame larger than the window", {600, 400, 0, 400}, {512, 460}},
    };
    for (const FrameCase& c : cases)
        EXPECT_EQ(ClientWithin(640, 490, c.frame, playfield), c.client) << c.desktop;
}

TEST(ClientWithinTest, WithoutALeastSizeLeavesWhatTheFrameLeavesAndAtLeastOnePixel) {
    EXPECT_EQ(ClientWithin(640, 490, {37, 0, 0, 0}, {}), (ClientSize{640, 453}));
    EXPECT_EQ(ClientWithin(640, 490, {600, 400, 0, 400}, {}), (ClientSize{1, 1}));
}

}  // namespace
