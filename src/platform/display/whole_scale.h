// Inside the platform only: the window's picture on a larger area, as fullscreen shows it: enlarged
// by a whole number with every pixel repeated (nothing blurred), or sharply to any size
// (sharp_scale.h), centred, on black.
#pragma once

#include <optional>

#include "platform/display/pixel_buffer.h"
#include "platform/raster/pixel_rect.h"

namespace platform {

// Where a picture lands on an area: the largest whole factor at which it fits (1 where nothing
// larger does) and its top-left corner on the area, centred there.
struct WholeScale {
    int factor = 1;
    int left = 0;
    int top = 0;
    // Enlarged sharply, the picture's size on the area, which is no whole factor of its own; 0
    // where it is enlarged by the factor.
    int width = 0;
    int height = 0;
    bool operator==(const WholeScale&) const = default;
    bool IsSharp() const { return width > 0 && height > 0; }
    // The picture's pixel under (x, y) of the area, of a picture of that size.
    void ToPicture(int pictureWidth, int pictureHeight, int& x, int& y) const;
};
WholeScale FitWholeScale(int width, int height, int areaWidth, int areaHeight);
// Where a picture lands enlarged sharply so that its first fitWidth columns and fitHeight rows
// fill the area on its tighter side, shape kept, centred there: at the factor where that is a
// whole one. Nothing where they fit only smaller than they are, or too large to be drawn.
std::optional<WholeScale> FitSharpScale(int width, int height, int fitWidth, int fitHeight,
                                        int areaWidth, int areaHeight);

// Where the squares (or sharp blocks) of part of the picture fall on the area as placed, cut to
// both.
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
