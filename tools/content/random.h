// Deterministic randomness for the content: the same seed gives the same bytes on every machine
// and library version, which std:: distributions do not promise.
#pragma once

#include <cstdint>

namespace content {

// splitmix64: small, fast, and good enough for terrain and noise.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 <= result < bound (bound > 0).
    int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint64_t>(bound)); }
    // [0, 1) with 53 bits.
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // [-1, 1)
    double Signed() { return Unit() * 2.0 - 1.0; }

  private:
    std::uint64_t state;
};

// A fixed pseudo-random value in [0, 1) for a grid point, for noise that must agree wherever the
// same point is sampled.
inline double HashUnit(std::int64_t x, std::int64_t y, std::uint64_t salt) {
    Random random(salt * 0x100000001B3ull ^ static_cast<std::uint64_t>(x) * 0x9E3779B1ull ^
                  static_cast<std::uint64_t>(y) * 0x85EBCA77C2B2AE63ull);
    return random.Unit();
}

}  // namespace content
