// Bitmaps and the raster operations the game draws with: nearest-pixel stretch copies with the
// copy, AND and OR operations, a black fill, and single-pixel access. Drawing goes through a
// DeviceContext, which names where pixels land: a bitmap in memory, the window's visible pixels, or
// the screen (the main window's client area, at screen coordinates: the window sits at the top-left
// corner of the screen).
//
// Used by the host's back buffer and by the game's Canvas and Picture, on any thread; a bitmap is
// not locked, callers keep one writer at a time, except for a bitmap shared with a window (see
// ShareWithWindow), which every operation here orders against the window thread itself.
//
// A bitmap's storage belongs to the raster core (this file's .cpp, the scroll pair and the
// window's pixels): rows may wrap round and a window may hold some of its pixels, so everything
// else reaches them through RowReader and RowWriter, which settle both once per use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/window.h"

namespace platform {

class RasterCore;
class WindowPixelsLock;

// Pixels are stored as the window presents them, 0x00RRGGBB. Colours cross the interface as
// colour references, 0x00BBGGRR.
class Bitmap {
  public:
    Bitmap() = default;
    int Width() const { return width; }
    int Height() const { return height; }
    bool IsEmpty() const { return pixels.empty(); }

  private:
    friend class RasterCore;
    friend class RowReader;
    friend class RowWriter;
    Bitmap(int width, int height);

    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    // Rows run top to bottom from this stored row on, wrapping round: a whole copy scrolls a
    // bitmap by moving it rather than the pixels.
    int firstRow = 0;
    // A number of its own for every bitmap made, copies aside: a bitmap the raster core remembers
    // is known again by address and number, not by an address another bitmap may have taken over.
    std::uint64_t serial = 0;
    // The window whose thread reads this bitmap, set once before the bitmap is shared.
    WindowHandle sharedWith = nullptr;
};

using BitmapHandle = Bitmap*;
using ColorRef = std::uint32_t;

// One use of a bitmap's rows, top to bottom, for code outside the raster core. While it lasts, a
// bitmap shared with a window keeps that window's pixels locked: keep it for one short job, and
// draw nothing through this interface meanwhile.
class RowReader {
  public:
    explicit RowReader(const Bitmap& bitmap);
    ~RowReader();
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    int Width() const { return bitmap.width; }
    int Height() const { return bitmap.height; }
    // Row y, 0 <= y < Height(), of Width() pixels.
    const std::uint32_t* Row(int y) const;

  private:
    const Bitmap& bitmap;
    std::unique_ptr<WindowPixelsLock> lock;
};

// The same for changing the pixels: the window takes back what it kept in the bitmap first, and
// everything that remembers the bitmap's picture forgets it at the end.
class RowWriter {
  public:
    explicit RowWriter(Bitmap& bitmap);
    ~RowWriter();
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    int Width() const { return bitmap.width; }
    int Height() const { return bitmap.height; }
    std::uint32_t* Row(int y) const;

  private:
    Bitmap& bitmap;
    std::unique_ptr<WindowPixelsLock> lock;
};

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
// A bitmap of source's picture (never shared), or nullptr where it cannot be made.
BitmapHandle CopyBitmap(const Bitmap& source);
void DeleteBitmap(BitmapHandle bitmap);
// Bitmaps alive now; lets tests see that each is released exactly once.
std::size_t LiveBitmapCount();

// The window's thread reads bitmap from now on (a repaint copies it into the window), so every
// operation on it, on any thread, takes the window's pixels' lock; and it may serve as the
// window's mirror (see StretchBltMirrored). Call it once, before another thread has the bitmap.
void ShareWithWindow(Bitmap& bitmap, WindowHandle window);

// Whole copies between two bitmaps of one size, onto (0, y) of the other, that were made by moving
// rows rather than pixels (the scrolling landscape's); for tests and benchmarks.
std::uint64_t RowMovingCopyCount();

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
// the window from the mirror, on the window thread, sees both copies or neither. Where the mirror
// is shared with the destination window and the copy is plain and lands in the window nowhere the
// mirror does not get it too, it is made once, into the mirror, which the window then shows there
// (see window_pixels.h). The mirror is drawn even where the destination has no pixels; the result
// is the destination's.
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
