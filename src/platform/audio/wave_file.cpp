#include "platform/audio/wave_file.h"

#include "platform/system/little_endian.h"

namespace platform {

std::string MonoWaveFile(std::uint32_t sampleRate, const std::vector<std::int16_t>& samples) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    AppendLe32(out, 36 + dataBytes);  // RIFF chunk size
    out += "WAVEfmt ";
    AppendLe32(out, 16);              // fmt chunk size
    AppendLe16(out, 1);               // format: PCM
    AppendLe16(out, 1);               // channels
    AppendLe32(out, sampleRate);      // samples per second
    AppendLe32(out, sampleRate * 2);  // bytes per second
    AppendLe16(out, 2);               // block align
    AppendLe16(out, 16);              // bits per sample
    out += "data";
    AppendLe32(out, dataBytes);  // data chunk size
    for (const std::int16_t sample : samples) AppendLe16(out, static_cast<std::uint16_t>(sample));
    return out;
}

}  // namespace platform
