// Inside the platform only: what the decoders of image.h share, one per format (the BMP and JPEG
// ones in image.cpp, the GIF one in gif.cpp): the size limit, and the GIF decoder DecodePicture
// hands GIF files to. Each returns a new bitmap, or nullptr for bytes it cannot make one of.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/raster/raster.h"

namespace platform {

// The game's largest picture is 512 x 474. Far larger claims (here beyond 4096 x 4096) are refused
// before any decoder allocates for them: a few bytes of header can ask for gigabytes.
inline constexpr long long maxImagePixels = 1LL << 24;

inline bool ImageSizeFits(long long width, long long height) {
    return width > 0 && height > 0 && width <= maxBitmapSide && height <= maxBitmapSide &&
           width * height <= maxImagePixels;
}

// The first image of a GIF file in memory, on its logical screen.
BitmapHandle DecodeGif(const std::uint8_t* data, std::size_t size);

}  // namespace platform
