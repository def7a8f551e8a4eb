// Inside the platform only: a bitmap's storage, for the raster core (raster.cpp, the scroll pair
// and the window's pixels), which keeps the rules of raster.h: rows wrap round from firstRow, and
// a bitmap shared with a window is touched only under that window's pixels' lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/raster.h"

namespace platform {

class RasterCore {
  public:
    static Bitmap Make(int width, int height) { return Bitmap(width, height); }

    static std::size_t RowStart(const Bitmap& bitmap, int y) {
        const int stored = y < bitmap.height - bitmap.firstRow
                               ? y + bitmap.firstRow
                               : y + bitmap.firstRow - bitmap.height;
        return static_cast<std::size_t>(stored) * bitmap.width;
    }
    static std::uint32_t* Row(Bitmap& bitmap, int y) {
        return bitmap.pixels.data() + RowStart(bitmap, y);
    }
    static const std::uint32_t* Row(const Bitmap& bitmap, int y) {
        return bitmap.pixels.data() + RowStart(bitmap, y);
    }
    // Stored rows from row y to the end of the storage, where the rows wrap round.
    static int RowsBeforeWrap(const Bitmap& bitmap, int y) {
        return bitmap.height - static_cast<int>(RowStart(bitmap, y) / bitmap.width);
    }
    // The picture moves rows down: each stored row now shows rows further down, and the bottom
    // ones come round to the top.
    static void MoveRowsDown(Bitmap& bitmap, int rows) {
        bitmap.firstRow = (bitmap.firstRow + bitmap.height - rows) % bitmap.height;
    }
    static std::uint64_t Serial(const Bitmap& bitmap) { return bitmap.serial; }
    static WindowHandle SharedWith(const Bitmap& bitmap) { return bitmap.sharedWith; }
    static void Share(Bitmap& bitmap, WindowHandle window) { bitmap.sharedWith = window; }
};

// Row y of a bitmap, for the raster core.
inline std::uint32_t* Row(Bitmap& bitmap, int y) {
    return RasterCore::Row(bitmap, y);
}
inline const std::uint32_t* Row(const Bitmap& bitmap, int y) {
    return RasterCore::Row(bitmap, y);
}

}  // namespace platform
