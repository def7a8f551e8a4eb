// Inside the platform only: the window's picture on a larger area, as fullscreen shows it: enlarged
// by a whole number with every pixel repeated (nothing blurred), centred, on black.
#pragma once

#include "platform/display/pixel_buffer.h"
#include "platform/raster/pixel_rect.h"

namespace platform {

// Where a picture lands on an area: the largest whole factor at which it fits (1 where nothing
// larger does) and its top-left corner on the area, centred there.
struct WholeScale {
    int factor = 1;
    int left = 0;
    int top = 0;
    bool operator==(const WholeScale&) const = default;
};
WholeScale FitWholeScale(int width, int height, int areaWidth, int areaHeight);

// Where the squares of part of the picture fall on the area as placed, cut to both.
PixelRect SquaresOn(const PixelView& picture, const WholeScale& placement, const PixelRect& part,
                    const PixelArea& area);
// Draws the picture onto the whole area as placed: each pixel as a factor x factor square, what
// falls outside the area cut off, everything around the picture black.
void DrawWholeScaled(const PixelView& picture, const WholeScale& placement, const PixelArea& area);
// Draws the squares of that part of the picture alone, the rest of the area as it was; returns
// the part of the area drawn.
PixelRect DrawWholeScaledPart(const PixelView& picture, const WholeScale& placement,
                              const PixelRect& part, const PixelArea& area);

}  // namespace platform
