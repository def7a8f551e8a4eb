#include "combat/entity_table.h"

#include "combat/bomb.h"
#include "combat/shots.h"
#include "rules_fixture.h"

using ExtraLifeTest = RulesTest;
using AwardTest = RulesTest;

TEST_F(ExtraLifeTest, LifeOnlyWhenLeavingTheHundredBelowAMultipleOf500) {
    struct Case {
        std::int32_t before, after;
        bool life;
    };
    const Case cases[] = {
        {480, 510, true},  {380, 520, false}, {450, 600, false},
        {990, 1000, true}, {500, 500, false},
    };
    for (const Case& c : cases) {
        score = c.before;
        lives = 3;
        sounds.clear();
        AwardPoints(c.after - c.before);
        EXPECT_EQ(scoreBeforeAward, c.before);
        CheckExtraLife();
        EXPECT_EQ(lives, c.life ? 4 : 3) << c.before << " -> " << c.after;
        EXPECT_EQ(sounds, c.life ? std::vector<std::string>{std::string(extraLifeSound)}
                                 : std::vector<std::string>{})
            << c.before << " -> " << c.after;
    }
}

// Types the award table has no entry for earn nothing, in every rule that awards a kill; the kill
// itself happens as for any other type.
TEST_F(AwardTest, TypesBeyondTheTableEarnNothing) {
    for (const std::int16_t type : {std::int16_t{32}, std::int16_t{200}, std::int16_t{-1},
                                    std::int16_t{-32768}, std::int16_t{32767}}) {
        SetUp();
        pointsByType.fill(5);
        if (type > 0) {  // only occupied air slots can be hit
            Place(firstShotSlot, shotType, 1, 100, 208);
            shotInFlight[0] = 1;
            Place(firstAirTargetSlot, type, 1, 100, 210);
            MoveShots();
            EXPECT_EQ(entityType[firstAirTargetSlot], 0) << type;
        }
        Place(firstGroundTargetSlot, type, 1, 300, 300);
        entityX[bombSlot] = 300;
        entityY[bombSlot] = 300;
        ResolveBombStrike();
        EXPECT_EQ(entityFrame[firstGroundTargetSlot], wreckFrame) << type;
        if (type > 0) {  // the core of a large target of this type
            Place(largeTargetSlot, type, 2, 200, 100);
            entityX[bombSlot] = 284;
            entityY[bombSlot] = 184;
            CheckLargeTargetCore();
            EXPECT_EQ(entityFrame[largeTargetSlot], 3) << type;
        }
        EXPECT_EQ(score, 0) << type;
    }
}
