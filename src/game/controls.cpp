/*
 * Turns the polled keyboard into shots, bombs and ship moves. The fire and bomb keys go through
 * TakeKeyPress with a latch each, so holding one acts once, while a held arrow moves the ship on
 * every call. Both move helpers set the sight from the ship's new position, so the two cannot
 * drift apart.
 */
#include "game/controls.h"

#include "combat/bomb.h"
#include "combat/entity_table.h"
#include "combat/shots.h"
#include "platform/window/keyboard.h"

std::uint8_t fireLatch = 0;
std::uint8_t bombLatch = 0;
KeyStateSource keyStateSource = platform::GetAsyncKeyState;

namespace {

constexpr double shipStep = 16;  // a whole tile, whatever dotMove is
// The ship moves only while it is inside these bounds.
constexpr double upWhileBelow = 170;
constexpr double downWhileAbove = 430;
constexpr double leftWhileRightOf = 0;
constexpr double rightUpTo = 465;

void MoveShipY(double step) {
    entityY[playerSlot] += step;
    entityY[sightSlot] = entityY[playerSlot] - sightLead;
}

void MoveShipX(double step) {
    entityX[playerSlot] += step;
    entityX[sightSlot] = entityX[playerSlot];
}

}  // namespace

std::int32_t IsKeyDown(int virtualKey) {
    // Keeps only the top bit, the one that says the key is down now; as a signed 16-bit value it
    // reads -32768.
    return static_cast<std::int16_t>(keyStateSource(virtualKey) & 0x8000);
}

bool TakeKeyPress(int virtualKey, std::uint8_t& latch) {
    if (!IsKeyDown(virtualKey)) {
        latch = 0;
        return false;
    }
    if (latch != 0) return false;
    latch = 1;
    return true;
}

void HandlePlayerKeys() {
    if (TakeKeyPress(platform::vkX, fireLatch)) FireShot();
    // A press while a bomb falls is used up.
    if (TakeKeyPress(platform::vkZ, bombLatch) && entityType[bombSlot] == 0) DropBomb();
    // The bounds are tested before the step, so the ship can end up to one step past them: from x
    // 465 it still moves to 481.
    if (IsKeyDown(platform::vkUp) && entityY[playerSlot] > upWhileBelow) MoveShipY(-shipStep);
    if (IsKeyDown(platform::vkDown) && entityY[playerSlot] < downWhileAbove) MoveShipY(shipStep);
    if (IsKeyDown(platform::vkLeft) && entityX[playerSlot] > leftWhileRightOf) MoveShipX(-shipStep);
    if (IsKeyDown(platform::vkRight) && entityX[playerSlot] <= rightUpTo) MoveShipX(shipStep);
}
