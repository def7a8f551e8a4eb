/*
 * Checks how shots are fired, moved, retired and matched against air targets, and what a hit does
 * to score and kill level. A shot is held in two places, its entity slot and its shotInFlight
 * flag, so tests that place one by hand set both. MoveShots moves a shot first and tests for hits
 * at the new position, which is why shots are placed 8 x dotMove pixels below the point of
 * interest.
 */
#include "combat/shots.h"

#include "rules_fixture.h"

namespace {

constexpr int firstShot = 6;
constexpr int airTarget = 9;

}  // namespace

using ShotsTest = RulesTest;

TEST_F(ShotsTest, FireTakesTheFirstFreeSlotFromTheShip) {
    Place(playerSlot, shipType, 1, 238, 400);
    shotInFlight[0] = 1;
    FireShot();
    EXPECT_EQ(shotInFlight[1], 1);
    EXPECT_EQ(entityType[firstShot + 1], shotType);
    EXPECT_EQ(entityFrame[firstShot + 1], 1);
    EXPECT_EQ(entityX[firstShot + 1], 238);
    // The shot starts 4 below the ship's y of 400.
    EXPECT_EQ(entityY[firstShot + 1], 404);
    EXPECT_EQ(entityType[firstShot + 2], 0);
    EXPECT_EQ(sounds, std::vector<std::string>{std::string(shotSound)});
}

TEST_F(ShotsTest, FireWithThreeInFlightChangesNothing) {
    shotInFlight.fill(1);
    FireShot();
    EXPECT_EQ(entityType[firstShot], 0);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(ShotsTest, RetiresInThe51stFrameFrom404) {
    Place(playerSlot, shipType, 1, 238, 400);
    FireShot();
    // At 8 pixels a call, 50 calls take the shot from 404 to 4. The next reaches -4, and only a
    // negative y retires it.
    for (int frame = 1; frame <= 50; ++frame) MoveShots();
    EXPECT_EQ(entityType[firstShot], shotType);
    EXPECT_EQ(entityY[firstShot], 4);
    MoveShots();
    EXPECT_EQ(entityType[firstShot], 0);
    EXPECT_EQ(shotInFlight[0], 0);
    EXPECT_EQ(entityY[firstShot], -4);
}

TEST_F(ShotsTest, ReachingRowZeroDoesNotRetire) {
    Place(firstShot, shotType, 1, 0, 8);
    shotInFlight[0] = 1;
    MoveShots();
    EXPECT_EQ(entityY[firstShot], 0);
    EXPECT_EQ(entityType[firstShot], shotType);
}

TEST_F(ShotsTest, MovesOnlyFlaggedShotsOfTheShotType) {
    Place(firstShot, shotType, 1, 0, 100);  // flag not set
    Place(firstShot + 1, 27, 1, 0, 100);    // flag set, wrong type
    shotInFlight[1] = 1;
    dotMove = 4;
    MoveShots();
    EXPECT_EQ(entityY[firstShot], 100);
    EXPECT_EQ(entityY[firstShot + 1], 100);
}

TEST_F(ShotsTest, HitBoxBounds) {
    struct Case {
        double dx, dy;
        bool hit;
    };
    // The shot lands at (100, 200) after its move.
    const Case cases[] = {{31, 32, true},   {-31, 0, true}, {0, 0, true},  {32, 0, false},
                          {-32, 10, false}, {0, -1, false}, {0, 33, false}};
    // The box takes targets less than 32 to either side and from 0 to 32 below the shot, so one a
    // single pixel above it is missed.
    for (const Case& c : cases) {
        SetUp();
        Place(firstShot, shotType, 1, 100, 208);
        shotInFlight[0] = 1;
        Place(airTarget, 5, 1, 100 + c.dx, 200 + c.dy);
        MoveShots();
        EXPECT_EQ(entityType[airTarget] == 0, c.hit) << c.dx << ", " << c.dy;
        EXPECT_EQ(shotInFlight[0] == 0, c.hit) << c.dx << ", " << c.dy;
    }
}

TEST_F(ShotsTest, LowerTargetSlotWinsAndLeavesBlastPointsAndSound) {
    pointsByType[5] = 7;
    score = 100;
    Place(firstShot + 2, shotType, 1, 100, 208);
    shotInFlight[2] = 1;
    // Both targets are inside the box. Slot 13, off by (10, 10), beats slot 16, which the shot
    // meets exactly, so slot order decides and not distance.
    Place(airTarget + 4, 5, 2, 110, 210);
    Place(airTarget + 7, 6, 1, 100, 200);
    MoveShots();
    EXPECT_EQ(entityType[airTarget + 4], 0);
    EXPECT_EQ(entityType[airTarget + 7], 6);
    EXPECT_EQ(entityType[firstShot + 2], 0);
    EXPECT_EQ(shotInFlight[2], 0);
    // The shot in slot 8 leaves its blast in slot 5, at the target's position rather than its own.
    const int blast = 5;
    EXPECT_EQ(entityType[blast], shotBlastType);
    EXPECT_EQ(entityFrame[blast], 1);
    EXPECT_EQ(entityX[blast], 110);
    EXPECT_EQ(entityY[blast], 210);
    EXPECT_EQ(score, 107);
    EXPECT_EQ(scoreBeforeAward, 100);
    EXPECT_EQ(airKillPoints, 7);
    EXPECT_EQ(sounds, std::vector<std::string>{std::string(airHitSound)});
}

TEST_F(ShotsTest, KillLevelRisesEvery20AirPointsAndWrapsFrom9To3) {
    pointsByType[5] = 20;
    const int expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 3, 4};
    // No SetUp here, because the level must carry over; each hit clears both shot and target, so
    // they are placed again.
    for (int level : expected) {
        Place(firstShot, shotType, 1, 100, 208);
        shotInFlight[0] = 1;
        Place(airTarget, 5, 1, 100, 200);
        MoveShots();
        EXPECT_EQ(killLevel, level);
        EXPECT_EQ(airKillPoints, 0);
    }
}

TEST_F(ShotsTest, FastShotsPassThroughTheHitBox) {
    // At dotMove 8 a shot jumps 64 pixels, deeper than the 33-pixel box.
    dotMove = 8;
    // The shot goes from 300 to 236 and then 172. The target at 270 is 34 below the first stop,
    // just past the limit of 32, and 98 below the second.
    Place(firstShot, shotType, 1, 100, 300);
    shotInFlight[0] = 1;
    Place(airTarget, 5, 1, 100, 270);
    MoveShots();
    MoveShots();
    EXPECT_EQ(entityType[airTarget], 5);
}
