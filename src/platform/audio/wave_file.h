// Wave files made in memory: the default sound, and the game's own effects made by the content
// tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A 16-bit mono PCM wave file of these samples.
std::string MonoWaveFile(std::uint32_t sampleRate, const std::vector<std::int16_t>& samples);

}  // namespace platform
