// The entity table: 101 slots with fixed roles, and the game state the combat rules share.
// Game thread only; read and written directly by start-up, player control, shots, bomb and
// rendering.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int entitySlotCount = 101;

// Slot roles.
inline constexpr int playerSlot = 0;
inline constexpr int sightSlot = 1;
inline constexpr int firstShotBlastSlot = 3;  // shotBlastSlots 3..5, shot slot - 3
inline constexpr int firstShotSlot = 6;       // shotSlots 6..8
inline constexpr int shotSlotCount = 3;
inline constexpr int firstAirTargetSlot = 9;  // airTargetSlots 9..20
inline constexpr int lastAirTargetSlot = 20;
inline constexpr int largeTargetBlastSlot = 50;
inline constexpr int bombSlot = 51;
inline constexpr int dropMarkerSlot = 52;
inline constexpr int largeTargetSlot = 53;
inline constexpr int firstLargeTargetExtraSlot = 54;  // largeTargetExtraSlots 54..60
inline constexpr int lastLargeTargetExtraSlot = 60;
inline constexpr int firstGroundTargetSlot = 61;  // groundTargetSlots 61..80
inline constexpr int lastGroundTargetSlot = 80;
inline constexpr int firstLargeTargetPartSlot = 77;  // largeTargetPartSlots 77..80
inline constexpr int lastLargeTargetPartSlot = 80;
inline constexpr int firstGroundBlastSlot = 81;  // groundBlastSlots 81..100
// A ground target's blast is in the slot this far above its own.
inline constexpr int groundBlastSlotOffset = firstGroundBlastSlot - firstGroundTargetSlot;
// The blasts of the large target's four parts, 97..100.
inline constexpr int firstPartBlastSlot = firstLargeTargetPartSlot + groundBlastSlotOffset;
inline constexpr int lastSlot = 100;

// Types and frames the rules test or set.
inline constexpr std::int16_t shipType = 25;
inline constexpr std::int16_t shipFrame = 1;
inline constexpr std::int16_t sightFrame = 2;
inline constexpr std::int16_t dropMarkerFrame = 3;
inline constexpr std::int16_t waitingSymbolFrame = 5;
inline constexpr std::int16_t shotType = 28;  // frame 1 shot, 2..4 bomb
inline constexpr std::int16_t shotBlastType = 27;
inline constexpr std::int16_t groundBlastType = 23;
inline constexpr std::int16_t destroyedPartType = 20;
inline constexpr std::int16_t countedGroundType = 13;
inline constexpr std::int16_t wreckFrame = 6;

// The sight, and the spot a bomb is dropped toward, are this far ahead of (above) the ship.
inline constexpr double sightLead = 150;

extern std::array<std::int16_t, entitySlotCount> entityType;  // 0: empty slot
extern std::array<std::int16_t, entitySlotCount> entityFrame;
extern std::array<double, entitySlotCount> entityX;  // top-left corner in frameCanvas pixels
extern std::array<double, entitySlotCount> entityY;

extern std::array<std::int16_t, shotSlotCount> shotInFlight;
extern std::int16_t bombFallCounter;
extern std::int32_t score;
extern std::int32_t scoreBeforeAward;
extern std::array<std::int16_t, 32> pointsByType;  // nothing writes it: every award is 0
extern std::int16_t lives;
extern std::int16_t killLevel;
extern double airKillPoints;
extern double groundKillCount;

// The points for destroying an entity of the type; 0 for a type the table has no entry for.
std::int16_t PointsForType(int type);
// An award of points: remembers the score before it and adds the points.
void AwardPoints(std::int32_t points);
// Runs after every award's sound: a life when the score leaves the hundred below a multiple of 500
// for the first hundred of it.
void CheckExtraLife();
