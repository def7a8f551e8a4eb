#include "platform/whole_scale.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace platform {

namespace {

void FillBlack(std::uint32_t* pixels, int count) {
    if (count > 0) std::memset(pixels, 0, std::size_t(count) * 4);
}

// One row of the picture onto out[0, end - out), the first square entered skip pixels into it.
// Factor is an int, or a constant for the factors of today's screens, whose loops unroll.
template <class Factor>
void RepeatPixels(Factor factor, const std::uint32_t* in, int skip, std::uint32_t* out,
                  std::uint32_t* end) {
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

}  // namespace

WholeScale FitWholeScale(int width, int height, int areaWidth, int areaHeight) {
    WholeScale placement;
    if (width > 0 && height > 0)
        placement.factor = std::max(1, std::min(areaWidth / width, areaHeight / height));
    placement.left = (areaWidth - width * placement.factor) / 2;
    placement.top = (areaHeight - height * placement.factor) / 2;
    return placement;
}

void DrawWholeScaled(const PixelBuffer& picture, const WholeScale& placement,
                     const PixelArea& area) {
    const int factor = std::max(1, placement.factor);
    // The picture's squares as they fall on the area.
    const int x0 = std::max(0, placement.left);
    const int x1 = std::min(area.width, placement.left + picture.width * factor);
    const int y0 = std::max(0, placement.top);
    const int y1 = std::min(area.height, placement.top + picture.height * factor);
    auto row = [&](int y) { return area.pixels + std::ptrdiff_t(y) * area.pitch; };
    if (x0 >= x1 || y0 >= y1) {
        for (int y = 0; y < area.height; ++y) FillBlack(row(y), area.width);
        return;
    }
    for (int y = 0; y < y0; ++y) FillBlack(row(y), area.width);
    const int firstColumn = (x0 - placement.left) / factor;
    const int skip = (x0 - placement.left) % factor;
    for (int y = y0; y < y1;) {
        const int pictureRow = (y - placement.top) / factor;
        // Rows of the same square after the first are copies of it.
        const int rows = std::min(y1 - y, factor - (y - placement.top) % factor);
        std::uint32_t* first = row(y);
        FillBlack(first, x0);
        ScaleRow(factor, &picture.pixels[std::size_t(pictureRow) * picture.width + firstColumn],
                 skip, first + x0, first + x1);
        FillBlack(first + x1, area.width - x1);
        for (int i = 1; i < rows; ++i) std::memcpy(row(y + i), first, std::size_t(area.width) * 4);
        y += rows;
    }
    for (int y = y1; y < area.height; ++y) FillBlack(row(y), area.width);
}

}  // namespace platform
