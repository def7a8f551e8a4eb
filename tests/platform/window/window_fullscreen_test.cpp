// The fullscreen switch's state alone: which presses switch at once, which are kept for later and
// whose they are, and when the frame is followed again.
#include "platform/window/window_fullscreen.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using platform::FullscreenSwitch;
using Clock = FullscreenSwitch::Clock;
using std::chrono::milliseconds;

constexpr milliseconds settle{50};
const Clock::time_point start = Clock::now();

Clock::time_point At(int ms) {
    return start + milliseconds(ms);
}

TEST(FullscreenSwitch, PressesWhileASwitchSettlesAreKeptAndCancelOutInPairs) {
    FullscreenSwitch state;
    ASSERT_TRUE(state.Press(At(0)));
    state.Switched(At(0), settle);
    EXPECT_FALSE(state.Press(At(10)));
    EXPECT_TRUE(state.Waits());
    EXPECT_FALSE(state.Press(At(20)));
    EXPECT_FALSE(state.Waits());
    EXPECT_FALSE(state.UntilDue(At(20)));
    EXPECT_FALSE(state.Press(At(30)));
    EXPECT_EQ(state.UntilDue(At(30)), milliseconds(20));
    EXPECT_LE(*state.UntilDue(At(60)), Clock::duration::zero());
    EXPECT_TRUE(state.TakeKept());  // the player's: kept for the next run
    EXPECT_FALSE(state.Waits());
}

TEST(FullscreenSwitch, TheLastRunsFullscreenWaitsForFramingAndThePlayersPressDecides) {
    FullscreenSwitch restored;
    restored.RestoreOnceFramed(At(0), milliseconds(500));
    EXPECT_EQ(restored.UntilDue(At(100)), milliseconds(400));
    restored.Framed(At(100));
    EXPECT_EQ(restored.UntilDue(At(100)), Clock::duration::zero());
    EXPECT_FALSE(restored.TakeKept());  // not the player's

    FullscreenSwitch givenUp;  // a press meanwhile gives it up
    givenUp.RestoreOnceFramed(At(0), milliseconds(500));
    EXPECT_FALSE(givenUp.Press(At(10)));
    EXPECT_FALSE(givenUp.Waits());

    FullscreenSwitch overdue;  // a press once it is due switches at once, and it becomes the
    overdue.RestoreOnceFramed(At(0), milliseconds(500));  // player's
    EXPECT_TRUE(overdue.Press(At(600)));
    EXPECT_TRUE(overdue.TakeKept());
}

TEST(FullscreenSwitch, BackFromFullscreenTheFrameIsFollowedOnceOneIsReported) {
    FullscreenSwitch state;
    EXPECT_FALSE(state.Leave());
    state.Enter({10, 20, 320, 240});
    EXPECT_TRUE(state.IsOn());
    EXPECT_TRUE(state.Leave());
    EXPECT_FALSE(state.IsOn());
    EXPECT_EQ(state.Windowed().width, 320);
    EXPECT_FALSE(state.FollowsFrame(true));
    EXPECT_TRUE(state.FollowsFrame(false));
    EXPECT_TRUE(state.FollowsFrame(true));  // framed: every frame is followed
}

}  // namespace
