// Inside the platform only: a bitmap's storage, for the raster core (raster.cpp, pixel_copy.cpp and
// the scroll pair), which keeps the rules of raster.h: rows wrap round from firstRow, and a bitmap
// others share is touched only under their locks and written only through the write scope, which
// tells them; and the interface of those who share one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/raster/pixel_rect.h"
#include "platform/raster/raster.h"
#include "platform/system/shared_memory.h"

namespace platform {

// Another part of the platform that holds on to a bitmap's pixels beyond one operation: the
// window shows them, the scroll pair remembers how two bitmaps' pictures differ. A sharer outlives
// every bitmap it shares.
//
// Every operation on a bitmap takes the lock of each of its sharers once, for the whole operation,
// in the order the operation names the pixels (destination, mirror, source); one window shares any
// one bitmap. Every write into it goes through the write scope: BeforeWrite,
// the pixels change, AfterWrite with where. Deleting a bitmap is a write of nothing.
class BitmapSharer {
  public:
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // Whatever the sharer keeps of bitmap's pixels elsewhere comes back into it first.
    virtual void BeforeWrite(const Bitmap& bitmap) = 0;
    // area, inside bitmap, may hold other pixels now.
    virtual void AfterWrite(const Bitmap& bitmap, const PixelRect& area) = 0;

  protected:
    ~BitmapSharer() = default;
};

// A sharer with pixels of its own, lent to one operation at a time under its lock: the window's,
// which shows a bitmap it shares (the back buffer) wherever the two agree. It shares its own
// pixels too, so writes into them go through the write scope like any other.
class PixelHolder : public BitmapSharer {
  public:
    // Its own pixels, for an operation to read or write the holder alone; null when it has none.
    virtual Bitmap* Pixels() = 0;
    // Whether it shows bitmap's pixels as its own now: a write into both is then made once, into
    // bitmap, told to the holder by AfterWrite alone.
    virtual bool ShowsFrom(const Bitmap& bitmap) const = 0;
    // Before such a write into both, which sets every pixel of overwritten (empty where it reads
    // what it writes over).
    virtual void BeforeShownWrite(const PixelRect& overwritten) { (void)overwritten; }
    // A plain, unmoved copy of from lands on area of the holder: true, nothing drawn, where the
    // holder shows from's pixels instead from now on, as area covers all of it.
    virtual bool ShowInstead(const Bitmap& from, const PixelRect& area) = 0;

  protected:
    ~PixelHolder() = default;
};

// Pixels in memory the window system reads, and where they may not be black: outside `inked`
// every pixel is, in this memory and in any other the back buffer moved between, so a black fill
// writes only inside it, and the pages of a screen-size back buffer that nothing drew on are
// never touched.
struct SharedPixels {
    std::unique_ptr<SharedMemory> memory;
    PixelRect inked;
};

class RasterCore {
  public:
    static Bitmap Make(int width, int height) { return Bitmap(width, height); }

    static std::size_t RowStart(const Bitmap& bitmap, int y) {
        const int stored = y < bitmap.height - bitmap.firstRow
                               ? y + bitmap.firstRow
                               : y + bitmap.firstRow - bitmap.height;
        return static_cast<std::size_t>(stored) * bitmap.width;
    }
    // The first stored row, which rows run on from.
    static std::uint32_t* Stored(Bitmap& bitmap) {
        return bitmap.shared ? static_cast<std::uint32_t*>(bitmap.shared->memory->Address())
                             : bitmap.pixels.data();
    }
    static const std::uint32_t* Stored(const Bitmap& bitmap) {
        return bitmap.shared ? static_cast<const std::uint32_t*>(bitmap.shared->memory->Address())
                             : bitmap.pixels.data();
    }
    static std::uint32_t* Row(Bitmap& bitmap, int y) {
        return Stored(bitmap) + RowStart(bitmap, y);
    }
    static const std::uint32_t* Row(const Bitmap& bitmap, int y) {
        return Stored(bitmap) + RowStart(bitmap, y);
    }
    // The pixels, unchanged, into memory the window system can read without a copy; false, where
    // none can be had, and they stay. Only under the lock of every sharer, as for a write.
    static bool MoveToSharedMemory(Bitmap& bitmap);
    // The bitmap's pixels are memory's from now on, which the caller brought up to date, rows
    // stored alike; the memory they were in is given back. Only for pixels moved into such memory
    // before.
    static std::unique_ptr<SharedMemory> SwapSharedMemory(Bitmap& bitmap,
                                                          std::unique_ptr<SharedMemory> memory) {
        std::swap(bitmap.shared->memory, memory);
        return memory;
    }
    // That memory; null while the pixels are the bitmap's own.
    static const SharedMemory* SharedMemoryOf(const Bitmap& bitmap) {
        return bitmap.shared ? bitmap.shared->memory.get() : nullptr;
    }
    // Where the pixels of a bitmap in such memory may not be black (the whole of any other).
    static PixelRect Inked(const Bitmap& bitmap) {
        return bitmap.shared ? bitmap.shared->inked : WholeArea(bitmap.width, bitmap.height);
    }
    // area was written.
    static void AddInk(Bitmap& bitmap, const PixelRect& area) {
        if (bitmap.shared) bitmap.shared->inked = Union(bitmap.shared->inked, area);
    }
    // Stored rows from row y to the end of the storage, where the rows wrap round.
    static int RowsBeforeWrap(const Bitmap& bitmap, int y) {
        return bitmap.height - static_cast<int>(RowStart(bitmap, y) / bitmap.width);
    }
    // The picture moves rows down: each stored row now shows rows further down, and the bottom
    // ones come round to the top.
    static void MoveRowsDown(Bitmap& bitmap, int rows) {
        bitmap.firstRow = (bitmap.firstRow + bitmap.height - rows) % bitmap.height;
        AddInk(bitmap, WholeArea(bitmap.width, bitmap.height));
    }

    // sharer holds on to bitmap from now on, and for as long as the bitmap lives.
    static void Share(Bitmap& bitmap, BitmapSharer& sharer);
    static bool Shares(const Bitmap& bitmap, const BitmapSharer& sharer);
    static bool IsShared(const Bitmap& bitmap) { return Sharer(bitmap, 0) != nullptr; }
    // The sharer in slot i, 0 <= i < Bitmap::maxSharers; null from the first empty slot on.
    static BitmapSharer* Sharer(const Bitmap& bitmap, int i) {
        return bitmap.sharers[i].load(std::memory_order_acquire);
    }
};

// Row y of a bitmap, for the raster core.
inline std::uint32_t* Row(Bitmap& bitmap, int y) {
    return RasterCore::Row(bitmap, y);
}
inline const std::uint32_t* Row(const Bitmap& bitmap, int y) {
    return RasterCore::Row(bitmap, y);
}

}  // namespace platform
