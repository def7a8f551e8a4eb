// Bitmaps and the raster operations the game draws with: nearest-pixel stretch copies with the
// copy, AND and OR operations, the scroll copy, a black fill, and single-pixel access. Drawing goes
// through a DeviceContext, which names where pixels land: a bitmap in memory, or pixels another
// part of the platform holds (the window's visible pixels: see WindowContext in window.h).
//
// Used by the host's back buffer and by the game's Canvas and Picture, on any thread; a bitmap is
// not locked, callers keep one writer at a time, except for a bitmap shared with another part of
// the platform (the window's pixels: see ShareWithWindow), whose lock every operation here takes.
//
// A bitmap's storage belongs to the raster core (raster.cpp, pixel_copy.cpp, the scroll pair and
// their internal headers): rows may wrap round and others may share the pixels, so everything else
// reaches them through RowReader and RowWriter, which settle both once per use.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace platform {

class BitmapSharer;
class PixelHolder;
class RasterCore;
struct SharedPixels;

// Pixels are stored as the window presents them, 0x00RRGGBB. Colours cross the interface as
// colour references, 0x00BBGGRR.
class Bitmap {
  public:
    Bitmap() = default;
    // A copy takes the picture; those who share a bitmap share that object, whatever picture it
    // is given, so a copy is shared by nobody and an assignment keeps the sharers.
    Bitmap(const Bitmap& other);
    Bitmap& operator=(const Bitmap& other);
    Bitmap& operator=(Bitmap&& other) noexcept;
    ~Bitmap();
    int Width() const { return width; }
    int Height() const { return height; }
    bool IsEmpty() const { return pixels.empty() && shared == nullptr; }

    // Most sharers a bitmap has: the platform shares one with a window and the scroll pair at
    // most.
    static constexpr int maxSharers = 2;

  private:
    friend class RasterCore;
    Bitmap(int width, int height);
    void TakePicture(const Bitmap& other);

    int width = 0;
    int height = 0;
    // The pixels, here unless they were moved into memory the window system reads (shared); a
    // copy of the bitmap holds its own here.
    std::vector<std::uint32_t> pixels;
    std::unique_ptr<SharedPixels> shared;
    // Rows run top to bottom from this stored row on, wrapping round: a scroll copy scrolls a
    // bitmap by moving it rather than the pixels.
    int firstRow = 0;
    // Who else holds on to these pixels (see raster_core.h), empty slots last. Added to while
    // other threads read them, never taken from.
    std::array<std::atomic<BitmapSharer*>, maxSharers> sharers{};
};

using BitmapHandle = Bitmap*;
using ColorRef = std::uint32_t;

class DeviceContext {
  public:
    DeviceContext() = default;
    static DeviceContext OfBitmap(BitmapHandle bitmap) {
        return DeviceContext(bitmap, nullptr, false);
    }
    // The pixels holder keeps, lent to each operation in turn; null holds none.
    static DeviceContext OfHolder(PixelHolder* holder) {
        return DeviceContext(nullptr, holder, true);
    }

    bool IsHolder() const { return isHolder; }
    BitmapHandle Bitmap() const { return bitmap; }
    PixelHolder* Holder() const { return holder; }

  private:
    DeviceContext(BitmapHandle bitmap, PixelHolder* holder, bool isHolder)
        : bitmap(bitmap), holder(holder), isHolder(isHolder) {}
    BitmapHandle bitmap = nullptr;
    PixelHolder* holder = nullptr;
    bool isHolder = false;
};

// Every sharer of the pixels one operation touches, each locked once, in one order (see
// raster_core.h), for as long as this lives.
class SharerLock {
  public:
    explicit SharerLock(const Bitmap& bitmap);
    explicit SharerLock(std::initializer_list<DeviceContext> contexts);
    ~SharerLock();
    SharerLock(const SharerLock&) = delete;
    SharerLock& operator=(const SharerLock&) = delete;

  private:
    void Add(BitmapSharer* sharer);
    void Add(const Bitmap* bitmap);
    void LockAll();

    std::array<BitmapSharer*, 3 * Bitmap::maxSharers> held{};
    int count = 0;
};

// One use of a bitmap's rows, top to bottom, for code outside the raster core. While it lasts, a
// shared bitmap keeps its sharers locked: keep it for one short job, draw nothing through this
// interface meanwhile, and never wait for another thread (see window_pixels.h on the back buffer).
class RowReader {
  public:
    explicit RowReader(const Bitmap& bitmap);
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    int Width() const { return bitmap.Width(); }
    int Height() const { return bitmap.Height(); }
    // Row y, 0 <= y < Height(), of Width() pixels.
    const std::uint32_t* Row(int y) const;

  private:
    const Bitmap& bitmap;
    SharerLock lock;
};

// The same for changing the pixels, one write of all of them: the sharers take back what they
// keep of them first, and hear at the end that everything may have changed.
class RowWriter {
  public:
    explicit RowWriter(Bitmap& bitmap);
    ~RowWriter();
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    int Width() const { return bitmap.Width(); }
    int Height() const { return bitmap.Height(); }
    std::uint32_t* Row(int y) const;

  private:
    Bitmap& bitmap;
    SharerLock lock;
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
// A bitmap of source's picture (shared with nobody), or nullptr where it cannot be made.
BitmapHandle CopyBitmap(const Bitmap& source);
void DeleteBitmap(BitmapHandle bitmap);
// Bitmaps alive now; lets tests see that each is released exactly once.
std::size_t LiveBitmapCount();

// Copies the source rectangle onto the destination rectangle, picking the nearest source pixel
// (no blending), clipped against both bitmaps. False when either side has no pixels, a size is 0 or
// less, or rop is none of srcCopy, srcAnd and srcPaint. A plain copy of a holder's back buffer onto
// all of the holder, unmoved, draws nothing: the holder shows the back buffer again.
bool StretchBlt(const DeviceContext& destination, int x, int y, int width, int height,
                const DeviceContext& source, int sourceX, int sourceY, int sourceWidth,
                int sourceHeight, std::uint32_t rop);
// The same into mirror and into destination, under one lock of their sharers: a holder reading the
// mirror, on its own thread, sees both copies or neither. Where destination is a holder that shows
// the mirror's pixels (the window and its back buffer, see window_pixels.h), it is made once, into
// the mirror. The mirror is drawn even where the destination has no pixels; the result is the
// destination's.
bool StretchBltMirrored(const DeviceContext& destination, const DeviceContext& mirror, int x, int y,
                        int width, int height, const DeviceContext& source, int sourceX,
                        int sourceY, int sourceWidth, int sourceHeight, std::uint32_t rop);
bool BitBlt(const DeviceContext& destination, int x, int y, int width, int height,
            const DeviceContext& source, int sourceX, int sourceY, std::uint32_t rop);
// All of source onto destination at (0, rowsDown) with srcCopy: the pixels and the result of that
// BitBlt. Two bitmaps of one size scroll-copied into each other in turn, as a landscape scrolls
// between a drawn and a clean picture of it, are served by moving the rows of the one copied into
// rather than its pixels (see scroll_pair.cpp).
bool ScrollCopy(const DeviceContext& destination, const DeviceContext& source, int rowsDown);
// Scroll copies that were served so; for the platform's tests.
std::uint64_t RowMovingCopyCount();
void FillBlack(const DeviceContext& destination, int x, int y, int width, int height);
// invalidColor outside the pixels.
ColorRef GetPixel(const DeviceContext& context, int x, int y);
// Nothing happens outside the pixels.
void SetPixel(const DeviceContext& context, int x, int y, ColorRef color);

}  // namespace platform
