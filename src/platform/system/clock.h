// Time for frame pacing and the speed measurement (game thread) and for the sampling workers.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary start, wrapping at 2^32.
std::uint32_t GetTickCount();
// Sleep(0) yields the processor.
void Sleep(std::uint32_t milliseconds);

}  // namespace platform
