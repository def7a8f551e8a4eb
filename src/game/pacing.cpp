#include "game/pacing.h"

#include "platform/system/clock.h"

std::uint32_t frameDeadline = 0;
std::uint32_t (*pacingTickCount)() = platform::GetTickCount;
void (*pacingSleep)(std::uint32_t milliseconds) = platform::Sleep;

void WaitFrame(std::uint32_t periodMs) {
    const std::uint32_t target = frameDeadline + periodMs;  // wraps with the tick count
    const std::uint32_t now = pacingTickCount();
    // Counted in wrapping arithmetic, a frame on time never has more than its period left to
    // wait; anything more means now is past the target, also where the tick count wrapped between
    // the two, so the game can never be put to sleep for weeks.
    const std::uint32_t wait = target - now;
    if (wait > periodMs) {
        frameDeadline = now;  // late: the lost time is not made up
        return;
    }
    frameDeadline = target;
    pacingSleep(wait);
}
