#include "combat/entity_table.h"

#include "rules_fixture.h"

using ExtraLifeTest = RulesTest;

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
