// Inside the platform only: the pixel work of the raster operations, for the raster core: clipping,
// and copies of one bitmap onto another with copy, AND or OR, stretched to the nearest pixel or
// not. Nothing here locks or tells a sharer: the callers do, around it (see raster_core.h).
#pragma once

#include <cstdint>

#include "platform/raster/pixel_rect.h"
#include "platform/raster/raster.h"

namespace platform {

// Destination columns [lo, hi) of [start, start + length) that lie in [0, limit).
void ClipRange(int start, int length, int limit, int& lo, int& hi);
// Sizes above 0 and one of the three operations.
bool IsDrawable(int width, int height, int sourceWidth, int sourceHeight, std::uint32_t rop);

// Where an unstretched copy lands on a destination of the given size: clipped against it and
// against the source in one go, as a destination pixel is drawn only when its source pixel exists.
PixelRect CopiedRect(int destinationWidth, int destinationHeight, const Bitmap& source, int x,
                     int y, int width, int height, int sourceX, int sourceY);
// The copy itself; returns where it drew.
PixelRect Unstretched(Bitmap& destination, const Bitmap& source, int x, int y, int width,
                      int height, int sourceX, int sourceY, std::uint32_t rop);
// Any drawing of source's rectangle onto to's, unstretched or stretched, source and to the same
// bitmap or not; returns where it drew on to.
PixelRect Draw(Bitmap& to, const Bitmap& source, int x, int y, int width, int height, int sourceX,
               int sourceY, int sourceWidth, int sourceHeight, std::uint32_t rop);

}  // namespace platform
