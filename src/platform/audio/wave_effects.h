// Inside the platform only: the wave effects (audio.h's PlayWave), as the output sees them.
#pragma once

namespace platform {

// The mixer's one channel, which every effect plays on.
inline constexpr int effectChannel = 0;

// The effect halted, and every wave decoded for the output freed with it; mixerLock held.
void ReleaseWaves();

}  // namespace platform
