/*
 * Checks the bomb from drop to landing, and what a landing does to ground targets and to the large
 * target with its parts. Two tests fly the bomb with DropBomb and MoveBomb and watch its frames,
 * marker and counter. The others skip the flight: LandAt writes the landing point into the bomb's
 * slot and runs the strike rules at once. Everything lives in the global entity table and
 * counters, so the loops over cases call SetUp to start each case clean.
 */
#include "combat/bomb.h"

#include "rules_fixture.h"

namespace {

// A struck target's blast appears 20 slots above it: slot 61 leaves its blast in 81, part 77 in
// 97.
constexpr int groundTarget = 61;
constexpr int firstPart = 77;

}  // namespace

class BombTest : public RulesTest {
  protected:
    // The landing point the strike rules read from the bomb's slot.
    static void LandAt(double x, double y) {
        entityX[bombSlot] = x;
        entityY[bombSlot] = y;
        // The strike runs before the core check, so one landing can destroy a part and also hit
        // the core.
        ResolveBombStrike();
        CheckLargeTargetCore();
    }
    // A large target whose core point is at (284, 184).
    static void PlaceLargeTarget(std::int16_t frame) {
        Place(largeTargetSlot, 30, frame, 200, 100);
        // The parts stand 40 apart at x 100, 140, 180 and 220, so a landing on one, with its reach
        // of 18, leaves its neighbours alone.
        for (int j = firstPart; j <= 80; ++j) Place(j, 21, 1, 100 + 40 * (j - firstPart), 300);
    }
};

TEST_F(BombTest, FlightByDotMove) {
    struct Case {
        std::int16_t dotMove;
        int frame3From, frame4From, landingFrame;
        double landingBelowMarker;
        std::int16_t counterAtLanding;
    };
    // The counters fit a start of 134 that loses 4 x dotMove per call: 134 - 29 x 4 = 18 at
    // dotMove 1, 134 - 15 x 8 = 14 at 2, and 134 - 8 x 16 = 6 at 4.
    const Case cases[] = {{1, 9, 21, 29, 5, 18},
                          {2, 5, 11, 15, 0, 14},
                          {4, 3, 6, 8, -10, 6},
                          {8, 2, 3, 4, -10, 6},
                          {16, 1, 2, 2, -10, 6}};
    for (const Case& c : cases) {
        SetUp();
        // Must follow SetUp, which puts dotMove back to 1.
        dotMove = c.dotMove;
        Place(playerSlot, shipType, 1, 238, 400);
        DropBomb();
        EXPECT_EQ(entityFrame[bombSlot], 2);
        EXPECT_EQ(entityX[dropMarkerSlot], 238);
        EXPECT_EQ(entityY[dropMarkerSlot], 250);
        int frame3 = 0, frame4 = 0, landing = 0;
        // Each frame's first call is recorded. A bomb that has not landed after 40 calls leaves
        // landing at 0, which fails the check below.
        for (int t = 1; t <= 40 && landing == 0; ++t) {
            MoveBomb();
            if (entityFrame[bombSlot] == 3 && frame3 == 0) frame3 = t;
            if (entityFrame[bombSlot] == 4 && frame4 == 0) frame4 = t;
            if (entityType[bombSlot] == 0) landing = t;
        }
        EXPECT_EQ(frame3, c.frame3From) << c.dotMove;
        EXPECT_EQ(frame4, c.frame4From) << c.dotMove;
        EXPECT_EQ(landing, c.landingFrame) << c.dotMove;
        EXPECT_EQ(entityType[dropMarkerSlot], 0);
        // Landing empties the two slots' types but leaves their positions, so the distance can
        // still be read here.
        EXPECT_EQ(entityY[bombSlot] - entityY[dropMarkerSlot], c.landingBelowMarker) << c.dotMove;
        EXPECT_EQ(bombFallCounter, c.counterAtLanding) << c.dotMove;
        EXPECT_TRUE(sounds.empty());
    }
}

TEST_F(BombTest, DropWhileFallingChangesNothing) {
    Place(playerSlot, shipType, 1, 238, 400);
    DropBomb();
    MoveBomb();
    const double bombY = entityY[bombSlot];
    // With the ship moved, a second drop that took effect would show as a marker at x 100 instead
    // of 238.
    entityX[playerSlot] = 100;
    DropBomb();
    EXPECT_EQ(entityY[bombSlot], bombY);
    EXPECT_EQ(entityX[dropMarkerSlot], 238);
    EXPECT_EQ(bombFallCounter, 130);
}

TEST_F(BombTest, StrikeReach) {
    struct Case {
        double dx, dy;
        bool struck;
    };
    // The reach is a square that includes its edge: 18 on both axes at once still strikes, while
    // 19 on a single axis misses.
    const Case cases[] = {{-18, -18, true}, {18, 18, true},  {0, 0, true},
                          {-19, 0, false},  {0, -19, false}, {19, 18, false}};
    for (const Case& c : cases) {
        SetUp();
        Place(groundTarget, 7, 1, 200 + c.dx, 100 + c.dy);
        LandAt(200, 100);
        EXPECT_EQ(entityFrame[groundTarget] == wreckFrame, c.struck) << c.dx << ", " << c.dy;
        EXPECT_EQ(entityType[groundTarget + 20] == groundBlastType, c.struck);
    }
}

TEST_F(BombTest, EveryTargetInReachIsStruckOnce) {
    pointsByType[7] = 5;
    Place(groundTarget, 7, 1, 200, 100);
    Place(groundTarget + 5, 7, 2, 210, 90);
    Place(groundTarget + 6, 7, wreckFrame, 200, 100);
    LandAt(200, 100);
    EXPECT_EQ(entityFrame[groundTarget], wreckFrame);
    EXPECT_EQ(entityType[groundTarget], 7);  // a wreck stays in its slot
    EXPECT_EQ(entityFrame[groundTarget + 5], wreckFrame);
    EXPECT_EQ(entityType[groundTarget + 26], 0);  // the wreck is not struck again
    // The blast sits 16 left of and 16 above its target: 210 - 16 = 194 and 90 - 16 = 74.
    EXPECT_EQ(entityX[groundTarget + 25], 194);
    EXPECT_EQ(entityY[groundTarget + 25], 74);
    EXPECT_EQ(score, 10);
    // Two awards of 5 follow each other, so the score before the latest one is 5, not 0.
    EXPECT_EQ(scoreBeforeAward, 5);
    EXPECT_EQ(sounds, (std::vector<std::string>(2, std::string(groundHitSound))));
}

TEST_F(BombTest, PartsAreNeverStruckAsGroundTargets) {
    PlaceLargeTarget(1);
    entityType[firstPart + 1] = destroyedPartType;
    // Lands exactly on the destroyed part in slot 78. Its blast slot, 98, has to stay empty.
    LandAt(entityX[firstPart + 1], 300);
    EXPECT_EQ(entityType[firstPart + 1], destroyedPartType);
    EXPECT_EQ(entityFrame[firstPart + 1], 1);
    EXPECT_EQ(entityType[firstPart + 21], 0);
    EXPECT_EQ(entityFrame[largeTargetSlot], 1);
    EXPECT_TRUE(sounds.empty());

    // Without the large target the same slots are ground targets.
    entityType[largeTargetSlot] = 0;
    LandAt(entityX[firstPart + 2], 300);
    EXPECT_EQ(entityFrame[firstPart + 2], wreckFrame);
}

TEST_F(BombTest, OneLandingDestroysPartExposesAndHitsTheCore) {
    pointsByType[30] = 100;
    PlaceLargeTarget(1);
    Place(firstPart, 21, 1, 284, 190);  // a part right at the core
    killLevel = 4;
    groundKillCount = 7;
    // The landing hits the part at distance 0 and lies 6 below the core at y 184, within the
    // core's own reach. The frame goes from 1 to 3 in this one call, though CoreReach shows that a
    // core at frame 1 is not hit when no part is struck.
    LandAt(284, 190);
    EXPECT_EQ(entityType[firstPart], destroyedPartType);
    EXPECT_EQ(entityType[firstPart + 20], groundBlastType);
    EXPECT_EQ(entityX[firstPart + 20], 268);
    EXPECT_EQ(entityFrame[largeTargetSlot], 3);
    for (int j = firstPart; j <= 80; ++j) EXPECT_EQ(entityFrame[j], 5) << j;
    // The points table holds only the 100 for type 30, so the part's 30 does not come from it.
    EXPECT_EQ(score, 130);
    EXPECT_EQ(scoreBeforeAward, 30);
    EXPECT_EQ(killLevel, 3);
    EXPECT_EQ(groundKillCount, 0);
    EXPECT_EQ(entityType[largeTargetBlastSlot], groundBlastType);
    EXPECT_EQ(entityX[largeTargetBlastSlot], 264);
    EXPECT_EQ(entityY[largeTargetBlastSlot], 162);
    EXPECT_EQ(sounds.size(), 2u);
}

TEST_F(BombTest, CoreReach) {
    struct Case {
        std::int16_t frame;
        double dx, dy;  // core point minus landing point
        bool hit;
    };
    // Landings up to 12 to either side of the core and from 0 to 16 below it hit, edges included.
    // One pixel above, 17 below or 13 to the left misses, and so does any frame but 2.
    const Case cases[] = {{2, 0, 0, true},  {2, 12, -16, true}, {2, -12, 0, true},
                          {2, 0, 1, false}, {2, 0, -17, false}, {2, 13, 0, false},
                          {1, 0, 0, false}, {3, 0, 0, false}};
    for (const Case& c : cases) {
        SetUp();
        PlaceLargeTarget(c.frame);
        LandAt(284 - c.dx, 184 - c.dy);
        // A target that starts at frame 3 would look like a fresh hit, so only cases starting at 2
        // count; the blast slot checks the same outcome independently.
        EXPECT_EQ(entityFrame[largeTargetSlot] == 3 && c.frame == 2, c.hit)
            << c.frame << " " << c.dx << ", " << c.dy;
        EXPECT_EQ(entityType[largeTargetBlastSlot] != 0, c.hit);
    }
}

TEST_F(BombTest, KillLevelFallsOnEvery20thCountedGroundKill) {
    struct Case {
        std::int16_t killLevelBefore, killLevelAfter;
    };
    // The 20th kill resets the count in each case, but the level falls only from above 1: 2
    // becomes 1, while 1 and 0 stay.
    const Case cases[] = {{5, 4}, {2, 1}, {1, 1}, {0, 0}};
    for (const Case& c : cases) {
        SetUp();
        killLevel = c.killLevelBefore;
        groundKillCount = 19;
        Place(groundTarget, countedGroundType, 1, 0, 0);
        LandAt(0, 0);
        EXPECT_EQ(groundKillCount, 0);
        EXPECT_EQ(killLevel, c.killLevelAfter);
    }
    // Other types do not count.
    groundKillCount = 3;
    Place(groundTarget, 12, 1, 0, 0);
    LandAt(0, 0);
    EXPECT_EQ(groundKillCount, 3);
}

TEST_F(BombTest, DestroyingTheLargeTargetAtLowKillLevelKeepsTheCount) {
    PlaceLargeTarget(2);
    // At level 1 nothing is lowered and the count of 7 survives, whereas the earlier test at level
    // 4 drops to 3 and clears it.
    killLevel = 1;
    groundKillCount = 7;
    LandAt(284, 184);
    EXPECT_EQ(entityFrame[largeTargetSlot], 3);
    EXPECT_EQ(killLevel, 1);
    EXPECT_EQ(groundKillCount, 7);
}
