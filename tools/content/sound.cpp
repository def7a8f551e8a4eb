#include "content/sound.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "content/random.h"
#include "platform/audio/wave_file.h"

namespace content {
namespace {

constexpr double pi = std::numbers::pi;

// Samples of a signal over the given milliseconds, softened at both ends so the sound starts and
// stops without a click. The count is whole numbers' work: a product of doubles truncated would
// fall either side of 9261 for 420 ms.
std::vector<std::int16_t> Render(int milliseconds, const std::function<double(double)>& signal) {
    const int count = milliseconds * sampleRate / 1000;
    constexpr double fadeIn = 0.004, fadeOut = 0.012;
    std::vector<std::int16_t> samples(count);
    for (int n = 0; n < count; ++n) {
        const double t = static_cast<double>(n) / sampleRate;
        const double remaining = static_cast<double>(count - 1 - n) / sampleRate;
        const double edge = std::min({1.0, t / fadeIn, remaining / fadeOut});
        const double value = std::tanh(signal(t)) * edge;  // saturates softly, never clips
        samples[n] = static_cast<std::int16_t>(std::lround(value * 32000));
    }
    return samples;
}

// White noise through a one-pole low-pass whose cut-off follows the given curve.
class RumbleNoise {
  public:
    explicit RumbleNoise(std::uint64_t seed) : random(seed) {}
    double Next(double cutoffHz) {
        // The share of the gap to the new noise value closed per sample: about 0.43 at 1980 Hz,
        // nearer 1 for higher cut-offs, which sound brighter.
        const double alpha = 1.0 - std::exp(-2 * pi * cutoffHz / sampleRate);
        state += alpha * (random.Signed() - state);
        return state;
    }

  private:
    Random random;
    double state = 0;
};

}  // namespace

std::string WaveFile(const std::vector<std::int16_t>& samples) {
    return platform::MonoWaveFile(sampleRate, samples);
}

// A falling zap.
std::vector<std::int16_t> ShotSound() {
    double phase = 0;
    return Render(160, [&phase](double t) {
        const double frequency = 1500 * std::exp(-t * 10) + 320;
        phase += 2 * pi * frequency / sampleRate;
        const double tone = 0.55 * std::sin(phase) + 0.3 * (std::sin(phase) > 0 ? 1 : -1) * 0.6;
        return tone * std::exp(-t * 11) * 0.9;
    });
}

// A short, bright burst.
std::vector<std::int16_t> AirHitSound() {
    RumbleNoise noise(0xA1);
    return Render(420, [&noise](double t) {
        const double crack = noise.Next(5000 * std::exp(-t * 9) + 500);
        return 2.2 * crack * std::exp(-t * 8);
    });
}

// A deep boom with a long rumble.
std::vector<std::int16_t> GroundBlastSound() {
    RumbleNoise noise(0xB2);
    double phase = 0;
    return Render(950, [&noise, &phase](double t) {
        phase += 2 * pi * (90 * std::exp(-t * 5) + 38) / sampleRate;
        const double thump = std::sin(phase) * std::exp(-t * 6);
        const double rumble = noise.Next(1800 * std::exp(-t * 4) + 180) * 3.2;
        return (0.55 * thump + rumble) * std::exp(-t * 3.2);
    });
}

// A rising arpeggio, C E G C.
std::vector<std::int16_t> ExtraLifeSound() {
    constexpr double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
    constexpr int stepMs = 85;
    constexpr double step = stepMs / 1000.0;
    double phase = 0;
    return Render(4 * stepMs + 200, [&](double t) {
        const int index = std::min(3, static_cast<int>(t / step));
        const double local = t - index * step;
        phase += 2 * pi * notes[index] / sampleRate;
        const double square = std::sin(phase) > 0 ? 0.35 : -0.35;
        const double attack = std::min(1.0, local / 0.003);
        const double release = index < 3 ? std::min(1.0, (step - local) / 0.004) : 1.0;
        const double decay = std::exp(-local * (index < 3 ? 6 : 7));
        return (square + 0.3 * std::sin(phase)) * attack * release * decay;
    });
}

}  // namespace content
