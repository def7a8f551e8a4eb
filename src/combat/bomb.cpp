/*
 * Carries one bomb from its drop to its strike, with the bomb and its landing marker each in a
 * fixed slot of the shared entity table. DropBomb fills both slots, and each MoveBomb call brings
 * the two closer until the bomb lands. The landing empties both slots, strikes the targets in
 * reach and then tests the large target's core; both steps read the position left behind in the
 * emptied bomb slot.
 */
#include "combat/bomb.h"

#include "combat/entity_table.h"
#include "combat/playfield.h"
#include "host/sound.h"

namespace {

constexpr std::int16_t droppedFrame = 2;
constexpr std::int16_t nearingFrame = 3;
constexpr std::int16_t landingFrame = 4;
constexpr std::int16_t fallCounterAtDrop = 134;
constexpr std::int16_t nearingCount = 100;
constexpr std::int16_t landingCount = 50;
constexpr int bombSpeed = 4;  // x dotMove pixels per frame, and counter steps
constexpr double landsWithinBelowMarker = 8;

constexpr double strikeReach = 18;
constexpr std::int32_t partPoints = 30;
constexpr double blastOffset = 16;  // a strike's blast sits up and left of the target

// Large target: its frame is its state; its core point is offset from its corner.
constexpr std::int16_t intactFrame = 1;
constexpr std::int16_t coreExposedFrame = 2;
constexpr std::int16_t destroyedFrame = 3;
constexpr std::int16_t partFrameAfterDestruction = 5;
constexpr double coreOffset = 84;
constexpr double coreReachX = 12;
constexpr double coreReachBelow = 16;
constexpr double largeBlastOffsetX = 64;
constexpr double largeBlastOffsetY = 62;

// Ground kills of the counted type that lower killLevel.
constexpr double groundKillsPerLevel = 20;

// The reach is a square with its edges included: a target 18 away on both axes is hit, one 19 away
// on either is not.
bool InStrikeReach(int j, double bx, double by) {
    const double dx = entityX[j] - bx;
    const double dy = entityY[j] - by;
    return dx >= -strikeReach && dx <= strikeReach && dy >= -strikeReach && dy <= strikeReach;
}

void PutBlast(int slot, double x, double y) {
    entityType[slot] = groundBlastType;
    entityFrame[slot] = 1;
    entityX[slot] = x;
    entityY[slot] = y;
}

// Every target has its own blast slot at a fixed offset, so targets hit by one bomb do not
// overwrite each other's blast.
void PutStrikeBlast(int j) {
    PutBlast(j + groundBlastSlotOffset, entityX[j] - blastOffset, entityY[j] - blastOffset);
}

void LowerKillLevel() {
    if (killLevel > 1) killLevel = static_cast<std::int16_t>(killLevel - 1);
}

void StrikePart(int j) {
    AwardPoints(partPoints);
    entityType[j] = destroyedPartType;
    entityFrame[j] = 1;
    PutStrikeBlast(j);
    // The first part struck exposes the core; in any later state the frame is left alone.
    if (entityFrame[largeTargetSlot] == intactFrame)
        entityFrame[largeTargetSlot] = coreExposedFrame;
    PlaySoundEffect(groundHitSound);
    CheckExtraLife();
}

void StrikeGroundTarget(int j) {
    AwardPoints(PointsForType(entityType[j]));
    if (entityType[j] == countedGroundType) {
        groundKillCount += 1;
        // The count starts over at 20 even when killLevel is already 1 and cannot drop.
        if (groundKillCount >= groundKillsPerLevel) {
            groundKillCount = 0;
            LowerKillLevel();
        }
    }
    // The type stays, so it is the wreck frame that keeps a later bomb from scoring this target
    // again.
    entityFrame[j] = wreckFrame;
    PutStrikeBlast(j);
    PlaySoundEffect(groundHitSound);
    CheckExtraLife();
}

}  // namespace

void DropBomb() {
    // A drop while a bomb is still in flight does nothing.
    if (entityType[bombSlot] != 0) return;
    entityType[bombSlot] = shotType;
    entityFrame[bombSlot] = droppedFrame;
    entityX[bombSlot] = entityX[playerSlot];
    entityY[bombSlot] = entityY[playerSlot];
    entityType[dropMarkerSlot] = shipType;
    entityFrame[dropMarkerSlot] = dropMarkerFrame;
    entityX[dropMarkerSlot] = entityX[playerSlot];
    entityY[dropMarkerSlot] = entityY[playerSlot] - sightLead;
    bombFallCounter = fallCounterAtDrop;
}

void MoveBomb() {
    if (entityType[bombSlot] <= 0) return;
    entityY[bombSlot] -= bombSpeed * dotMove;
    entityY[dropMarkerSlot] += dotMove;
    // Here the counter picks the bomb's frame, while the landing is decided by position. With
    // dotMove 1 it falls from 134 by 4 a call: 98 on the ninth brings nearingFrame, 50 on the
    // twenty-first landingFrame.
    bombFallCounter = static_cast<std::int16_t>(bombFallCounter - bombSpeed * dotMove);
    if (bombFallCounter <= nearingCount) entityFrame[bombSlot] = nearingFrame;
    if (bombFallCounter <= landingCount) entityFrame[bombSlot] = landingFrame;
    if (entityY[bombSlot] <= entityY[dropMarkerSlot] + landsWithinBelowMarker) {
        entityType[bombSlot] = 0;
        entityType[dropMarkerSlot] = 0;
        ResolveBombStrike();
        CheckLargeTargetCore();
    }
}

void ResolveBombStrike() {
    const double bx = entityX[bombSlot];
    const double by = entityY[bombSlot];
    int lastGroundSlot = lastGroundTargetSlot;
    if (entityType[largeTargetSlot] > 0) {
        for (int j = firstLargeTargetPartSlot; j <= lastLargeTargetPartSlot; ++j) {
            if (entityType[j] != 0 && entityType[j] != destroyedPartType &&
                InStrikeReach(j, bx, by))
                StrikePart(j);
        }
        // While the large target is present, its part slots belong to the loop above, so the
        // ordinary pass stops short of them.
        lastGroundSlot = firstLargeTargetPartSlot - 1;
    }
    for (int j = firstGroundTargetSlot; j <= lastGroundSlot; ++j) {
        if (entityType[j] != 0 && entityFrame[j] != wreckFrame && InStrikeReach(j, bx, by))
            StrikeGroundTarget(j);
    }
}

void CheckLargeTargetCore() {
    if (entityType[largeTargetSlot] <= 0 || entityFrame[largeTargetSlot] != coreExposedFrame)
        return;
    const double dx = entityX[largeTargetSlot] + coreOffset - entityX[bombSlot];
    const double dy = entityY[largeTargetSlot] + coreOffset - entityY[bombSlot];
    // The bomb must lie level with the core point or up to 16 below it: with the target at y 100
    // the core is at 184, and a bomb from 184 to 200 hits. The bomb that has just exposed the core
    // can destroy it too.
    if (dx < -coreReachX || dx > coreReachX || dy < -coreReachBelow || dy > 0) return;
    entityFrame[largeTargetSlot] = destroyedFrame;
    for (int j = firstLargeTargetPartSlot; j <= lastLargeTargetPartSlot; ++j)
        entityFrame[j] = partFrameAfterDestruction;
    AwardPoints(PointsForType(entityType[largeTargetSlot]));
    if (killLevel > 1) {
        groundKillCount = 0;
        LowerKillLevel();
    }
    PlaySoundEffect(groundHitSound);
    CheckExtraLife();
    PutBlast(largeTargetBlastSlot, entityX[largeTargetSlot] + largeBlastOffsetX,
             entityY[largeTargetSlot] + largeBlastOffsetY);
}
