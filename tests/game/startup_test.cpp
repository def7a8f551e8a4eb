/*
 * Checks the play caption, the placing of ship and sight, and how RunPass and RunFrame go through
 * scroll steps and keys. The main loop runs without real time, as MainLoopTest puts its own
 * functions behind the pacing hooks. The clock function is also the recorder: a frame asks for the
 * time once, in its wait, and that call notes the frame's scrollStep.
 */
#include "game/startup.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "combat/entity_table.h"
#include "combat/playfield.h"
#include "combat/shots.h"
#include "game/controls.h"
#include "game/pacing.h"
#include "host/sound.h"
#include "platform/system/clock.h"
#include "platform/window/keyboard.h"

namespace {

TEST(StartUp, PlayCaptionHasTheNumberRightBeforeDot) {
    EXPECT_EQ(PlayCaption(1), "Vantorbel1 (1Dot Move)");
    EXPECT_EQ(PlayCaption(2), "Vantorbel1 (2Dot Move)");
    EXPECT_EQ(PlayCaption(16), "Vantorbel1 (16Dot Move)");
}

TEST(StartUp, ShipAndSightArePlacedAndEveryOtherSlotEmptied) {
    for (int slot = 0; slot <= lastSlot; ++slot) {
        // Every slot gets values of its own first, so that both what is changed and what is left
        // alone can be seen.
        entityType[slot] = 7;
        entityFrame[slot] = 3;
        entityX[slot] = slot;
    }
    PlaceShipAndSight();
    EXPECT_EQ(entityType[playerSlot], shipType);
    EXPECT_EQ(entityFrame[playerSlot], shipFrame);
    EXPECT_EQ(entityX[playerSlot], 238);
    EXPECT_EQ(entityY[playerSlot], 400);
    EXPECT_EQ(entityType[sightSlot], shipType);
    EXPECT_EQ(entityFrame[sightSlot], sightFrame);
    EXPECT_EQ(entityX[sightSlot], 238);
    EXPECT_EQ(entityY[sightSlot], 250);
    for (int slot = sightSlot + 1; slot <= lastSlot; ++slot) {
        EXPECT_EQ(entityType[slot], 0) << slot;
        EXPECT_EQ(entityFrame[slot], 3) << slot;  // frames and positions are left as they are
        EXPECT_EQ(entityX[slot], slot) << slot;
    }
}

}  // namespace

namespace {

std::vector<int> framesSeen;  // scrollStep at each frame's wait
std::uint32_t RecordFrame() {
    framesSeen.push_back(scrollStep);
    return 0;
}
void NoSleep(std::uint32_t) {}
int keyPolls = 0;
// Reports every key as down, so a poll would also show in the latches.
std::int16_t CountPoll(int) {
    ++keyPolls;
    return -32768;
}

class MainLoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pacingTickCount = RecordFrame;
        pacingSleep = NoSleep;
        soundEffectListener = [](std::string_view) {};
        framesSeen.clear();
        dotMove = 1;
        rowSubSteps = 16;
        framePeriodMs = 17;
        frameDeadline = 0;
    }
    // The hooks are globals, so the real clock, sleep and key source go back in for later tests.
    void TearDown() override {
        pacingTickCount = platform::GetTickCount;
        pacingSleep = platform::Sleep;
        keyStateSource = platform::GetAsyncKeyState;
        soundEffectListener = nullptr;
    }
};

TEST_F(MainLoopTest, ShotFlagsAreFreedWithTheirSlots) {
    // A shot fired with SPACE during the speed measurement.
    shotInFlight = {1, 1, 0};
    entityType[6] = shotType;
    entityType[7] = shotType;
    PlaceShipAndSight();
    EXPECT_EQ(shotInFlight, (std::array<std::int16_t, 3>{0, 0, 0}));
    FireShot();
    // Slot 6, the first shot's, is used again, which shows that its flag was freed.
    EXPECT_EQ(entityType[6], shotType);
    EXPECT_EQ(entityY[6], 404);
}

TEST_F(MainLoopTest, PassesFollowEachOtherWithoutSkippingOrRepeatingAFrame) {
    stageLastRow = 2;
    scrollStart = 0;  // the first pass of a long stage: a single frame
    RunPass();
    RunPass();
    std::vector<int> expected{0};
    // The second pass starts at the last row, 2 * 16 = 32, and runs down to 0, which makes 33
    // frames.
    for (int step = 2 * 16; step >= 0; --step) expected.push_back(step);
    EXPECT_EQ(framesSeen, expected);
    EXPECT_EQ(scrollStart, 32);
    EXPECT_EQ(mapRow, 0);
}

TEST_F(MainLoopTest, NoKeyIsReadWhileTheShipSlotIsEmpty) {
    keyStateSource = CountPoll;
    keyPolls = 0;
    entityType.fill(0);
    // The latches start out different, so key handling would show whether it set or cleared them.
    fireLatch = 1;
    bombLatch = 0;
    RunFrame();
    EXPECT_EQ(keyPolls, 0);
    EXPECT_EQ(fireLatch, 1);
    EXPECT_EQ(bombLatch, 0);
    PlaceShipAndSight();
    RunFrame();
    EXPECT_GT(keyPolls, 0);
    // The same keys now reach the bomb, as the ship's slot is filled again.
    EXPECT_EQ(bombLatch, 1);
}

}  // namespace
