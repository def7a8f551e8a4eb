// Inside the platform only: pixels of the window's picture outside any bitmap, in the bitmaps' own
// format (0x00RRGGBB): an area of someone else's (a window surface), and a buffer of one's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Pixels of the area, rows pitch pixels apart, in the bitmaps' own format.
struct PixelArea {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t pitch = 0;
    bool operator==(const PixelArea&) const = default;
};

// Pixels to read, rows pitch pixels apart: a buffer of one's own, or the window's picture where it
// is kept.
struct PixelView {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t pitch = 0;
    const std::uint32_t* Row(int y) const { return pixels + std::ptrdiff_t(y) * pitch; }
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
    // A buffer is read wherever a view is.
    operator PixelView() const { return {pixels.data(), width, height, width}; }
};

}  // namespace platform
