/*
 * Works out where a picture lands on an area and writes its pixels there. FitWholeScale or
 * FitSharpScale makes the placement, SquaresOn turns a part of the picture into the rectangle of
 * the area it covers, and DrawSquares fills that rectangle, by repeating pixels or through a
 * SharpScale kept for the thread. DrawWholeScaled also blackens the surroundings;
 * DrawWholeScaledPart leaves them alone, so it needs a whole draw before it with the same
 * placement.
 */
#include "platform/display/whole_scale.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/raster/sharp_scale.h"

namespace platform {

namespace {

void FillBlack(std::uint32_t* pixels, int count) {
    // A negative count would turn into a huge size_t, so only counts above zero reach memset.
    if (count > 0) std::memset(pixels, 0, std::size_t(count) * 4);
}

// One row of the picture onto out[0, end - out), the first square entered skip pixels into it.
// Factor is an int, or a constant for the factors of today's screens, whose loops unroll.
template <class Factor>
void RepeatPixels(Factor factor, const std::uint32_t* in, int skip, std::uint32_t* out,
                  std::uint32_t* end) {
    // The rest of a square cut on the left: at factor 3 and skip 2 one place gets the first pixel,
    // and in then stands on the next. With skip 0 the first square is whole and left to the loop
    // below.
    if (skip > 0) {
        const std::uint32_t pixel = *in++;
        for (int i = skip; i < factor && out < end; ++i) *out++ = pixel;
    }
    for (; end - out >= factor; out += factor) {
        const std::uint32_t pixel = *in++;
        for (int i = 0; i < factor; ++i) out[i] = pixel;
    }
    while (out < end) *out++ = *in;  // the last square, cut on the right
}

void ScaleRow(int factor, const std::uint32_t* in, int skip, std::uint32_t* out,
              std::uint32_t* end) {
    switch (factor) {
        case 2:
            return RepeatPixels(std::integral_constant<int, 2>{}, in, skip, out, end);
        case 3:
            return RepeatPixels(std::integral_constant<int, 3>{}, in, skip, out, end);
        case 4:
            return RepeatPixels(std::integral_constant<int, 4>{}, in, skip, out, end);
    }
    RepeatPixels(factor, in, skip, out, end);
}

std::uint32_t* RowOf(const PixelArea& area, int y) {
    return area.pixels + std::ptrdiff_t(y) * area.pitch;
}

// The weights of the sharp enlargement of the picture as placed, worked out once for each size.
// A window thread's presenters draw at one size at a time.
SharpScale& SharpScaleFor(const PixelView& picture, const WholeScale& placement) {
    // One for each thread, so no lock is needed; the reference returned holds the right weights
    // only until the same thread asks for another size.
    thread_local SharpScale prepared;
    if (!prepared.IsFor(picture.width, picture.height, placement.width, placement.height))
        prepared = SharpScale(picture.width, picture.height, placement.width, placement.height);
    return prepared;
}

// The picture's squares over the rectangle of the area given, which they cover.
void DrawSquares(const PixelView& picture, const WholeScale& placement, const PixelRect& on,
                 const PixelArea& area) {
    if (placement.IsSharp()) {
        const PixelRect onPicture{on.left - placement.left, on.top - placement.top,
                                  on.right - placement.left, on.bottom - placement.top};
        SharpScaleFor(picture, placement)
            .Draw(picture.pixels, picture.pitch, onPicture, RowOf(area, on.top) + on.left,
                  area.pitch);
        return;
    }
    const int factor = std::max(1, placement.factor);
    // The rectangle comes from SquaresOn and does not start before the picture, which keeps both
    // values from going negative. With placement.left -4, factor 3 and on.left 0 this is column 1
    // with 1 pixel skipped, as that square starts at -1.
    const int firstColumn = (on.left - placement.left) / factor;
    const int skip = (on.left - placement.left) % factor;
    const std::size_t rowBytes = std::size_t(on.right - on.left) * 4;
    for (int y = on.top; y < on.bottom;) {
        const int pictureRow = (y - placement.top) / factor;
        // Rows of the same square after the first are copies of it.
        const int rows = std::min(on.bottom - y, factor - (y - placement.top) % factor);
        std::uint32_t* first = RowOf(area, y) + on.left;
        ScaleRow(factor, picture.Row(pictureRow) + firstColumn, skip, first,
                 RowOf(area, y) + on.right);
        for (int i = 1; i < rows; ++i) std::memcpy(RowOf(area, y + i) + on.left, first, rowBytes);
        y += rows;
    }
}

}  // namespace

PixelRect SquaresOn(const PixelView& picture, const WholeScale& placement, const PixelRect& part,
                    const PixelArea& area) {
    if (placement.IsSharp()) {
        const PixelRect on = SharpScaleFor(picture, placement).Covering(part);
        if (on.IsEmpty()) return {};
        return Intersection({on.left + placement.left, on.top + placement.top,
                             on.right + placement.left, on.bottom + placement.top},
                            WholeArea(area.width, area.height));
    }
    // The part is cut to the picture before it is multiplied, and the result to the area after. At
    // factor 3 and placement.left 10, columns 2 to 5 become 16 to 25. A part outside the picture
    // can leave crossed edges, so the drawing calls test IsEmpty first.
    const int factor = std::max(1, placement.factor);
    const int left = std::max(part.left, 0), top = std::max(part.top, 0);
    const int right = std::min(part.right, picture.width);
    const int bottom = std::min(part.bottom, picture.height);
    return {std::max(0, placement.left + left * factor), std::max(0, placement.top + top * factor),
            std::min(area.width, placement.left + right * factor),
            std::min(area.height, placement.top + bottom * factor)};
}

WholeScale FitWholeScale(int width, int height, int areaWidth, int areaHeight) {
    WholeScale placement;
    // 640 x 480 on 1920 x 1080 gives min(3, 2) = 2, placed at 320, 60. An area smaller than the
    // picture keeps factor 1 and makes left or top negative, so the middle of the picture shows.
    // An empty picture skips the divisions.
    if (width > 0 && height > 0)
        placement.factor = std::max(1, std::min(areaWidth / width, areaHeight / height));
    placement.left = (areaWidth - width * placement.factor) / 2;
    placement.top = (areaHeight - height * placement.factor) / 2;
    return placement;
}

void WholeScale::ToPicture(int pictureWidth, int pictureHeight, int& x, int& y) const {
    if (!IsSharp()) {
        // Nothing is clamped: with left 320 and factor 2, x 0 gives -160, a point off the picture.
        x = (x - left) / factor;
        y = (y - top) / factor;
        return;
    }
    x = static_cast<int>(std::int64_t(x - left) * pictureWidth / width);
    y = static_cast<int>(std::int64_t(y - top) * pictureHeight / height);
}

std::optional<WholeScale> FitSharpScale(int width, int height, int fitWidth, int fitHeight,
                                        int areaWidth, int areaHeight) {
    if (width <= 0 || height <= 0 || fitWidth <= 0 || fitHeight <= 0) return std::nullopt;
    // The scale as a fraction, of the tighter side.
    const bool widthTighter =
        std::int64_t(areaWidth) * fitHeight < std::int64_t(areaHeight) * fitWidth;
    // 640 x 480 on 1920 x 1080 is tighter in height, so the scale is 1080 / 480, kept as a
    // fraction so that rounding waits until a length is made from it.
    const std::int64_t over = widthTighter ? areaWidth : areaHeight;
    const std::int64_t under = widthTighter ? fitWidth : fitHeight;
    if (over < under) return std::nullopt;
    const auto scaled = [&](int side) { return std::int64_t(side) * over / under; };
    WholeScale placement;
    placement.left = static_cast<int>((areaWidth - scaled(fitWidth)) / 2);
    placement.top = static_cast<int>((areaHeight - scaled(fitHeight)) / 2);
    // Width and height stay 0 here, so IsSharp is false and the picture is drawn by repeating
    // pixels.
    if (over % under == 0) {
        placement.factor = static_cast<int>(over / under);
        return placement;
    }
    if (scaled(width) > SharpScale::maxSide || scaled(height) > SharpScale::maxSide)
        return std::nullopt;
    // Rounded down, 2 for a scale of 2.25; the drawing code goes by width and height instead, 1440
    // x 1080 in that example.
    placement.factor = static_cast<int>(over / under);
    placement.width = static_cast<int>(scaled(width));
    placement.height = static_cast<int>(scaled(height));
    return placement;
}

void DrawWholeScaled(const PixelView& picture, const WholeScale& placement, const PixelArea& area) {
    const PixelRect on =
        SquaresOn(picture, placement, WholeArea(picture.width, picture.height), area);
    if (on.IsEmpty()) {
        for (int y = 0; y < area.height; ++y) FillBlack(RowOf(area, y), area.width);
        return;
    }
    // Black goes only around the rectangle, whose own pixels are left to DrawSquares, so that call
    // has to cover it whole.
    for (int y = 0; y < on.top; ++y) FillBlack(RowOf(area, y), area.width);
    for (int y = on.top; y < on.bottom; ++y) {
        FillBlack(RowOf(area, y), on.left);
        FillBlack(RowOf(area, y) + on.right, area.width - on.right);
    }
    for (int y = on.bottom; y < area.height; ++y) FillBlack(RowOf(area, y), area.width);
    DrawSquares(picture, placement, on, area);
}

PixelRect DrawWholeScaledPart(const PixelView& picture, const WholeScale& placement,
                              const PixelRect& part, const PixelArea& area) {
    const PixelRect on = SquaresOn(picture, placement, part, area);
    if (on.IsEmpty()) return {};
    DrawSquares(picture, placement, on, area);
    return on;
}

}  // namespace platform
