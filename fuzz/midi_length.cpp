// Tune files of arbitrary bytes through the reader that finds where a tune ends before it is
// played and looped.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/audio/midi_length.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<double> ms =
        platform::MidiLengthMs(std::string_view(reinterpret_cast<const char*>(data), size));
    // The length becomes a frame count to wait for: never negative, never beyond measure.
    if (ms && !(std::isfinite(*ms) && *ms >= 0)) __builtin_trap();
    return 0;
}
