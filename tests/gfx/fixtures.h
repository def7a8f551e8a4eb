// Small images for the tests of the bitmap library and of what draws with it.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/canvas.h"
#include "platform/raster/raster.h"
#include "support/test_support.h"

namespace gfx_fixtures {

struct BitmapDeleter {
    void operator()(platform::Bitmap* bitmap) const { platform::DeleteBitmap(bitmap); }
};
using OwnedBitmap = std::unique_ptr<platform::Bitmap, BitmapDeleter>;

// A 32-bit bottom-up .bmp file of the given pixels (0x00RRGGBB, top row first).
inline std::string BmpFile(int width, int height, const std::vector<std::uint32_t>& pixels) {
    std::string out;
    auto le = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    const std::uint32_t imageSize = 4u * width * height;
    out += "BM";
    le(54 + imageSize, 4);  // bfSize
    le(0, 4);               // reserved
    le(54, 4);              // bfOffBits
    le(40, 4);              // biSize
    le(width, 4);
    le(height, 4);
    le(1, 2);   // planes
    le(32, 2);  // bit count
    le(0, 4);   // uncompressed
    le(imageSize, 4);
    le(0, 4);
    le(0, 4);
    le(0, 4);
    le(0, 4);
    for (int row = height - 1; row >= 0; --row) {
        for (int col = 0; col < width; ++col) le(pixels[row * width + col], 4);
    }
    return out;
}

inline std::string SolidBmpFile(int width, int height, std::uint32_t stored) {
    return BmpFile(width, height, std::vector<std::uint32_t>(width * height, stored));
}

// canvas given a new w x h bitmap of one colour reference, painted on a canvas of its own and
// grabbed from there: neither the window nor the back buffer sees it, bound or not.
inline void Fill(Canvas& canvas, int w, int h, platform::ColorRef color) {
    Canvas source;
    source.CreateBlank(0, 0, w, h);
    testing_support::SetPixelsOf(
        *source.Bitmap(),
        std::vector<std::uint32_t>(std::size_t(w) * h, platform::SwapRedBlue(color)));
    ASSERT_EQ(canvas.Grab(0, 0, w, h, source), 1);
}

}  // namespace gfx_fixtures
