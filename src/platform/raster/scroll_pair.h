// Inside the platform only: scrolling a picture by whole copies between two bitmaps of one size
// without moving their pixels. The game keeps its landscape twice, drawn on one and clean in the
// other, and every frame copies the clean one onto the other a few rows down and back again; here
// such a copy moves the first row of the bitmap it lands in and copies only the rectangles where
// the two pictures differ. The last two bitmaps whole copies went between are remembered, with
// every rectangle drawn into either since: the pair shares them (see raster_core.h) and hears of
// every write. Drawing on any thread, one writer per bitmap.
#pragma once

#include "platform/raster/raster.h"

namespace platform {

// The pair, as the sharer of the bitmaps it remembers. A whole copy is its own business: the write
// scope of one does not tell it.
BitmapSharer& ScrollPair();

// A copy of all of from onto to at (0, y), both of one size, with y from 0 to below the height.
bool IsWholeCopy(const Bitmap& to, const Bitmap& from, int x, int y, int width, int height,
                 int sourceX, int sourceY, int sourceWidth, int sourceHeight, std::uint32_t rop);
// Makes such a copy from what is remembered, and true; false when nothing remembered serves, and
// the caller copies.
bool ScrollCopy(Bitmap& to, Bitmap& from, int y);
// After the caller made such a copy itself.
void RememberCopy(Bitmap& to, Bitmap& from, int y);

}  // namespace platform
