// Little-endian fields, as the bitmap and wave formats store every number, and the pixel formats
// defined by their bytes (wl_shm's XRGB8888) every pixel.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform {

inline std::uint16_t ReadLe16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

inline std::uint32_t ReadLe32(const std::uint8_t* at) {
    return ReadLe16(at) | (static_cast<std::uint32_t>(ReadLe16(at + 2)) << 16);
}

inline void PutLe16(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void PutLe32(std::uint8_t* at, std::uint32_t value) {
    PutLe16(at, value);
    PutLe16(at + 2, value >> 16);
}

// Appended to a string or byte vector.
template <class Bytes>
void AppendLe16(Bytes& out, std::uint32_t value) {
    std::uint8_t field[2];
    PutLe16(field, value);
    out.insert(out.end(), field, field + 2);
}

template <class Bytes>
void AppendLe32(Bytes& out, std::uint32_t value) {
    std::uint8_t field[4];
    PutLe32(field, value);
    out.insert(out.end(), field, field + 4);
}

// Native words, rewritten in place to hold their bytes least significant first: nothing to do on a
// little-endian machine.
inline void ToLittleEndianWords(std::uint32_t* words, std::size_t count) {
    if constexpr (std::endian::native != std::endian::little) {
        for (std::size_t i = 0; i < count; ++i) {
            std::uint8_t bytes[4];
            PutLe32(bytes, words[i]);
            std::memcpy(&words[i], bytes, 4);
        }
    }
}

}  // namespace platform
