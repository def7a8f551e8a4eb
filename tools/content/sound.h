// The sound effects, synthesised from a few parameters each, and the wave file they are kept in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

inline constexpr int sampleRate = 22050;

// A RIFF WAVE file of 16-bit mono PCM.
std::string WaveFile(const std::vector<std::int16_t>& samples);

std::vector<std::int16_t> ShotSound();
std::vector<std::int16_t> AirHitSound();
std::vector<std::int16_t> GroundBlastSound();
std::vector<std::int16_t> ExtraLifeSound();

}  // namespace content
