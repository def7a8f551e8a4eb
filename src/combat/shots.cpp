/*
 * Runs the player's shots, each tied to an entity slot and a flag in shotInFlight. FireShot claims
 * the first slot whose flag is 0, and MoveShots advances each shot, lets CheckShotHits test it and
 * frees it above the top. Flag and entity type are set and cleared together here, which is what
 * makes a slot free for the next shot.
 */
#include "combat/shots.h"

#include "combat/entity_table.h"
#include "combat/playfield.h"
#include "host/sound.h"

namespace {

constexpr std::int16_t shotFrame = 1;
constexpr std::int16_t shotBlastFrame = 1;
constexpr int shotSpeed = 8;  // x dotMove pixels per frame
constexpr double shotStartBelowShip = 4;
// The hit box, from the shot's top-left corner to the target's.
constexpr double hitReachX = 31;
constexpr double hitReachBelow = 32;
// Air-kill points that raise killLevel; past its top it falls back.
constexpr double pointsPerKillLevel = 20;
constexpr std::int16_t topKillLevel = 9;
constexpr std::int16_t killLevelAfterTop = 3;

bool InHitBox(int target, int shot) {
    const double dx = entityX[target] - entityX[shot];
    const double dy = entityY[target] - entityY[shot];
    // Y grows downward, so for a shot at y 100 a target from y 100 to 132 counts: the stretch the
    // shot has just climbed through.
    return dx >= -hitReachX && dx <= hitReachX && dy >= 0 && dy <= hitReachBelow;
}

void RaiseKillLevel(std::int16_t points) {
    airKillPoints += points;
    if (airKillPoints < pointsPerKillLevel) return;
    // The surplus is dropped: 18 points plus 5 raises the level and restarts at 0, not 3. A level
    // going from 9 to 10 becomes 3.
    airKillPoints = 0;
    killLevel = static_cast<std::int16_t>(killLevel + 1);
    if (killLevel > topKillLevel) killLevel = killLevelAfterTop;
}

}  // namespace

void FireShot() {
    for (int i = 0; i < shotSlotCount; ++i) {
        if (shotInFlight[i] != 0) continue;
        const int s = firstShotSlot + i;
        shotInFlight[i] = 1;
        entityY[s] = entityY[playerSlot] + shotStartBelowShip;
        entityX[s] = entityX[playerSlot];
        entityType[s] = shotType;
        entityFrame[s] = shotFrame;
        PlaySoundEffect(shotSound);
        return;
    }
}

void MoveShots() {
    for (int i = 0; i < shotSlotCount; ++i) {
        const int s = firstShotSlot + i;
        if (shotInFlight[i] != 1 || entityType[s] != shotType) continue;
        entityY[s] -= shotSpeed * dotMove;
        // Tested before the top check, so a shot leaving the frame can still hit in its last step.
        // After a hit the slot is already free, and clearing it again changes nothing.
        CheckShotHits(s);
        if (entityY[s] < 0) {
            entityType[s] = 0;
            shotInFlight[i] = 0;
        }
    }
}

void CheckShotHits(int s) {
    for (int j = firstAirTargetSlot; j <= lastAirTargetSlot; ++j) {
        if (entityType[j] <= 0 || !InHitBox(j, s)) continue;
        // Read before the target's type is cleared below, since the type selects the points.
        const std::int16_t points = PointsForType(entityType[j]);
        RaiseKillLevel(points);
        AwardPoints(points);
        entityType[s] = 0;
        shotInFlight[s - firstShotSlot] = 0;
        entityType[j] = 0;
        // Each shot slot has its own blast slot three below: a hit by slot 7 shows in slot 4.
        const int blast = s - (firstShotSlot - firstShotBlastSlot);
        entityType[blast] = shotBlastType;
        entityX[blast] = entityX[j];
        entityY[blast] = entityY[j];
        entityFrame[blast] = shotBlastFrame;
        PlaySoundEffect(airHitSound);
        CheckExtraLife();
        return;
    }
}
