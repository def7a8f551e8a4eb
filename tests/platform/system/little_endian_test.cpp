#include "platform/system/little_endian.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// What a compositor reads of an XRGB8888 pixel: blue, green, red, then the unused byte, whichever
// end of a word the machine stores first.
TEST(LittleEndianWords, HoldTheirBytesLeastSignificantFirstAndOnlyThoseAsked) {
    std::array<std::uint32_t, 3> words{0x0022DDFE, 0x00FFFFFF, 0x00123456};
    platform::ToLittleEndianWords(words.data(), 2);
    std::array<std::uint8_t, 8> bytes{};
    std::memcpy(bytes.data(), words.data(), bytes.size());
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 8>{0xFE, 0xDD, 0x22, 0x00, 0xFF, 0xFF, 0xFF, 0x00}));
    EXPECT_EQ(words[2], 0x00123456u);
}

}  // namespace
