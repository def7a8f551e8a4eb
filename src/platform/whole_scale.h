// The window's picture on a larger area, as fullscreen shows it: enlarged by a whole number with
// every pixel repeated (nothing blurred), centred, on black.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pixel_rect.h"

namespace platform {

// Where a picture lands on an area: the largest whole factor at which it fits (1 where nothing
// larger does) and its top-left corner on the area, centred there.
struct WholeScale {
    int factor = 1;
    int left = 0;
    int top = 0;
};
WholeScale FitWholeScale(int width, int height, int areaWidth, int areaHeight);

// Pixels of the area, rows pitch pixels apart, in the bitmaps' own format.
struct PixelArea {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t pitch = 0;
};

// Pixels of our own in the same format, rows end to end.
struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    void Resize(int newWidth, int newHeight) {
        width = newWidth;
        height = newHeight;
        pixels.resize(static_cast<std::size_t>(width) * height);
    }
    PixelArea Area() { return {pixels.data(), width, height, width}; }
};

// Draws the picture onto the whole area as placed: each pixel as a factor x factor square, what
// falls outside the area cut off, everything around the picture black.
void DrawWholeScaled(const PixelBuffer& picture, const WholeScale& placement,
                     const PixelArea& area);
// Draws the squares of that part of the picture alone, the rest of the area as it was; returns
// the part of the area drawn.
PixelRect DrawWholeScaledPart(const PixelBuffer& picture, const WholeScale& placement,
                              const PixelRect& part, const PixelArea& area);

}  // namespace platform
