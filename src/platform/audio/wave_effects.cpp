#include "platform/audio/wave_effects.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/wave_file.h"
#include "platform/system/files.h"

namespace platform {
namespace {

// Our stand-in for the desktop's default sound: a soft blip of 70 ms, a 660 Hz tone that fades out,
// as a 16-bit mono wave file in memory.
std::string DefaultSoundWave() {
    constexpr std::uint32_t rate = 22050;
    constexpr std::uint32_t frames = rate * 70 / 1000;
    constexpr double pi = 3.14159265358979323846;
    std::vector<std::int16_t> samples(frames);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double attack = std::min(1.0, t / 0.004);
        const double level = 6000.0 * attack * std::exp(-t / 0.02);
        samples[i] = static_cast<std::int16_t>(level * std::sin(2.0 * pi * 660.0 * t));
    }
    return MonoWaveFile(rate, samples);
}

Mix_Chunk* LoadDefaultSound() {
    const std::string wave = DefaultSoundWave();
    return Mix_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size())), 1);
}

// Decoded in the output's format, once per path while it is open; nullptr marks a file that
// cannot be played.
std::unordered_map<std::string, Mix_Chunk*>& waves =
    *new std::unordered_map<std::string, Mix_Chunk*>;
Mix_Chunk* defaultSound = nullptr;

Mix_Chunk* WaveFor(std::string_view backslashPath) {
    const auto [entry, isNew] = waves.try_emplace(std::string(backslashPath), nullptr);
    if (isNew) entry->second = Mix_LoadWAV(ResolvePath(backslashPath).c_str());
    if (entry->second) return entry->second;
    if (!defaultSound) defaultSound = LoadDefaultSound();
    return defaultSound;
}

}  // namespace

void ReleaseWaves() {
    Mix_HaltChannel(-1);
    for (const auto& [path, wave] : waves) {
        if (wave) Mix_FreeChunk(wave);
    }
    waves.clear();
    if (defaultSound) Mix_FreeChunk(defaultSound);
    defaultSound = nullptr;
}

void PlayWave(std::string_view backslashPath) {
    std::unique_lock lock(mixerLock);
    AwaitFirstAttempt(lock);
    if (!outputOpen) return;
    Mix_Chunk* wave = WaveFor(backslashPath);
    if (wave) Mix_PlayChannel(effectChannel, wave, 0);
}

}  // namespace platform
