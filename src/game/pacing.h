// Frame pacing: each frame is held to a deadline that advances by the frame period. Game thread.
#pragma once

#include <cstdint>

// Tick count at which the latest frame was due; 0 until the first WaitFrame.
extern std::uint32_t frameDeadline;

// Where pacing reads the time and sleeps; the platform's clock unless a test puts in its own.
extern std::uint32_t (*pacingTickCount)();
extern void (*pacingSleep)(std::uint32_t milliseconds);

// Sleeps until the previous deadline plus periodMs; a late frame starts the schedule anew from now.
void WaitFrame(std::uint32_t periodMs);
