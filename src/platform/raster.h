// Bitmaps and the raster operations the game draws with: nearest-pixel stretch copies with the
// copy, AND and OR operations, a black fill, and single-pixel access. Drawing goes through a
// DeviceContext, which names where pixels land: a bitmap in memory, the window's visible pixels, or
// the screen (the main window's client area, at screen coordinates: the window sits at the top-left
// corner of the screen).
//
// Used by the host's back buffer and by the game's Canvas and Picture, on any thread; a bitmap is
// not locked, callers keep one writer at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/window.h"

namespace platform {

// A number of its own for every bitmap made, copies aside: a bitmap this interface remembers is
// known again by address and number, not by an address another bitmap may have taken over.
std::uint64_t NewBitmapSerial();

// Pixels are stored as the window presents them, 0x00RRGGBB, rows top to bottom from firstRow on,
// wrapping round: a copy scrolls a bitmap by moving firstRow rather than its pixels, so reach rows
// through Row(). Colours cross the interface as colour references, 0x00BBGGRR. Once a bitmap has
// been drawn to or from, change its pixels only through this interface, and read a window's
// mirror (see StretchBltMirrored) only through it too.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    int firstRow = 0;
    std::uint64_t serial = NewBitmapSerial();
};

// Where row y of the picture starts in pixels.
inline std::size_t RowStart(const Bitmap& bitmap, int y) {
    const int stored = y < bitmap.height - bitmap.firstRow ? y + bitmap.firstRow
                                                           : y + bitmap.firstRow - bitmap.height;
    return static_cast<std::size_t>(stored) * bitmap.width;
}
inline std::uint32_t* Row(Bitmap& bitmap, int y) {
    return bitmap.pixels.data() + RowStart(bitmap, y);
}
inline const std::uint32_t* Row(const Bitmap& bitmap, int y) {
    return bitmap.pixels.data() + RowStart(bitmap, y);
}
using BitmapHandle = Bitmap*;
using ColorRef = std::uint32_t;

// A stored pixel as a colour reference, and back: they differ only in the order of red and blue.
constexpr std::uint32_t SwapRedBlue(std::uint32_t value) {
    return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
}

inline constexpr std::uint32_t srcCopy = 0x00CC0020;
inline constexpr std::uint32_t srcAnd = 0x008800C6;
inline constexpr std::uint32_t srcPaint = 0x00EE0086;
inline constexpr ColorRef invalidColor = 0xFFFFFFFF;

// Largest bitmap side the platform makes; anything larger is refused rather than allocated.
inline constexpr int maxBitmapSide = 16384;

// A new black bitmap, or nullptr for a size of 0 or less or beyond maxBitmapSide.
BitmapHandle CreateBitmap(int width, int height);
BitmapHandle CopyBitmap(const Bitmap& source);
void DeleteBitmap(BitmapHandle bitmap);
// Bitmaps alive now; lets tests see that each is released exactly once.
std::size_t LiveBitmapCount();

class DeviceContext {
  public:
    DeviceContext() = default;
    static DeviceContext OfBitmap(BitmapHandle bitmap) {
        return DeviceContext(Kind::memory, bitmap);
    }
    // The window's visible pixels; a null window stands for the screen.
    static DeviceContext OfWindow(WindowHandle window) {
        return DeviceContext(Kind::window, nullptr, window);
    }

    bool IsWindow() const { return kind == Kind::window; }
    BitmapHandle Bitmap() const { return bitmap; }
    WindowHandle Window() const { return window; }

  private:
    enum class Kind { memory, window };
    DeviceContext(Kind kind, BitmapHandle bitmap, WindowHandle window = nullptr)
        : kind(kind), bitmap(bitmap), window(window) {}
    Kind kind = Kind::memory;
    BitmapHandle bitmap = nullptr;
    WindowHandle window = nullptr;
};

// Copies the source rectangle onto the destination rectangle, picking the nearest source pixel
// (no blending), clipped against both bitmaps. False when either side has no pixels, a size is 0 or
// less, or rop is none of srcCopy, srcAnd and srcPaint.
bool StretchBlt(const DeviceContext& destination, int x, int y, int width, int height,
                const DeviceContext& source, int sourceX, int sourceY, int sourceWidth,
                int sourceHeight, std::uint32_t rop);
// The same into mirror and into destination, under one hold of the window's pixels: a repaint of
// the window from the mirror, on the window thread, sees both copies or neither. A plain copy into
// a memory mirror of the window is made once, where possible straight into the window surface,
// which the mirror then reads back from when it is next used. The mirror is drawn even where the
// destination has no pixels; the result is the destination's.
bool StretchBltMirrored(const DeviceContext& destination, const DeviceContext& mirror, int x, int y,
                        int width, int height, const DeviceContext& source, int sourceX,
                        int sourceY, int sourceWidth, int sourceHeight, std::uint32_t rop);
bool BitBlt(const DeviceContext& destination, int x, int y, int width, int height,
            const DeviceContext& source, int sourceX, int sourceY, std::uint32_t rop);
void FillBlack(const DeviceContext& destination, int x, int y, int width, int height);
// invalidColor outside the pixels.
ColorRef GetPixel(const DeviceContext& context, int x, int y);
// Nothing happens outside the pixels.
void SetPixel(const DeviceContext& context, int x, int y, ColorRef color);

}  // namespace platform
