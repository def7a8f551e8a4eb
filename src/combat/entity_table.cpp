/*
 * Storage for the state the combat rules share, with the score arithmetic. AwardPoints saves the
 * score from before the award and CheckExtraLife compares it with the new one, so the check has to
 * follow its own award before another overwrites scoreBeforeAward.
 */
#include "combat/entity_table.h"

#include "host/conversions.h"
#include "host/sound.h"

std::array<std::int16_t, entitySlotCount> entityType{};
std::array<std::int16_t, entitySlotCount> entityFrame{};
std::array<double, entitySlotCount> entityX{};
std::array<double, entitySlotCount> entityY{};

std::array<std::int16_t, shotSlotCount> shotInFlight{};
std::int16_t bombFallCounter = 0;
std::int32_t score = 0;
std::int32_t scoreBeforeAward = 0;
std::array<std::int16_t, 32> pointsByType{};
std::int16_t lives = 0;
std::int16_t killLevel = 0;
double airKillPoints = 0;
double groundKillCount = 0;

std::int16_t PointsForType(int type) {
    // Like a sprite beyond the last row, a type beyond the table has nothing there.
    if (type < 0 || type >= static_cast<int>(pointsByType.size())) return 0;
    return pointsByType[type];
}

void AwardPoints(std::int32_t points) {
    scoreBeforeAward = score;
    // Adding as unsigned makes an overflowing score wrap instead of being undefined.
    score = static_cast<std::int32_t>(static_cast<std::uint32_t>(score) +
                                      static_cast<std::uint32_t>(points));
}

void CheckExtraLife() {
    const auto band = [](std::int32_t value, int size) {
        return FloorToInt(value / double(size)) * size;
    };
    // Going from 480 to 510, both bands of the new score are 500 and the old band is 400, so a
    // life is added; from 510 to 530 the old band is already 500 and none is.
    const std::int32_t multiple = band(score, 500);
    if (band(score, 100) == multiple && multiple == band(scoreBeforeAward, 100) + 100) {
        lives = static_cast<std::int16_t>(lives + 1);
        PlaySoundEffect(extraLifeSound);
    }
}
