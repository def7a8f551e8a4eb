// Big-endian fields for the MIDI writer.
#pragma once

#include <cstdint>
#include <string>

namespace content {

inline void PutBig(std::string& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace content
