// Image decoders. Each returns a new bitmap of the file's own size in the display format, or
// nullptr for a missing, malformed, truncated or absurdly large image: never a crash, never a huge
// allocation. Called by the game's Picture and Canvas on the game thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "platform/raster/raster.h"

namespace platform {

// Image files the game reads are small; anything beyond this is refused unread.
inline constexpr std::uintmax_t maxImageFileBytes = 256u << 20;

// A .bmp file, read the way the desktop's bitmap file loader reads it.
BitmapHandle LoadBitmapFromFile(const std::filesystem::path& path);
// A JPEG or GIF file held in memory (the first frame of an animated GIF).
BitmapHandle DecodePicture(const std::uint8_t* data, std::size_t size);

}  // namespace platform
