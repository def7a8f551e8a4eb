#include "platform/raster/pixel_copy.h"

#include <algorithm>
#include <cstring>

#include "platform/raster/raster_core.h"

namespace platform {

namespace {

template <typename Op>
void CopyRows(Bitmap& destination, const Bitmap& source, int x0, int y0, int x1, int y1, int dx,
              int dy, Op op) {
    const int count = x1 - x0;
    // Whole rows of two bitmaps of one width lie end to end up to a wrap: one run, which the copy
    // streams.
    const bool whole = count == destination.Width() && count == source.Width();
    for (int y = y0; y < y1;) {
        const int rows = whole ? std::min({y1 - y, RasterCore::RowsBeforeWrap(destination, y),
                                           RasterCore::RowsBeforeWrap(source, y + dy)})
                               : 1;
        op(Row(destination, y) + x0, Row(source, y + dy) + x0 + dx, count * rows);
        y += rows;
    }
}

void CopyOp(std::uint32_t* out, const std::uint32_t* in, int count) {
    std::memmove(out, in, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
}
// Blocks of a fixed width, which the compiler turns into vector instructions at any optimisation
// level that vectorises at all; the last few pixels go one by one.
constexpr int blockPixels = 8;

template <typename Combine>
void CombineRow(std::uint32_t* __restrict out, const std::uint32_t* __restrict in, int count,
                Combine combine) {
    int i = 0;
    for (; i + blockPixels <= count; i += blockPixels) {
        for (int k = 0; k < blockPixels; ++k) out[i + k] = combine(out[i + k], in[i + k]);
    }
    for (; i < count; ++i) out[i] = combine(out[i], in[i]);
}

void AndOp(std::uint32_t* out, const std::uint32_t* in, int count) {
    CombineRow(out, in, count, [](std::uint32_t d, std::uint32_t s) { return d & s; });
}
void OrOp(std::uint32_t* out, const std::uint32_t* in, int count) {
    CombineRow(out, in, count, [](std::uint32_t d, std::uint32_t s) { return d | s; });
}

std::uint32_t Apply(std::uint32_t rop, std::uint32_t destination, std::uint32_t source) {
    if (rop == srcAnd) return destination & source;
    if (rop == srcPaint) return destination | source;
    return source;
}

// Nearest source pixel for each destination pixel, as the colour-on-colour stretch mode picks it:
// rows and columns are dropped or repeated, never blended. Returns the destination rectangle inside
// destination.
PixelRect Stretched(Bitmap& destination, const Bitmap& source, int x, int y, int width, int height,
                    int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                    std::uint32_t rop) {
    int x0, x1, y0, y1;
    ClipRange(x, width, destination.Width(), x0, x1);
    ClipRange(y, height, destination.Height(), y0, y1);
    for (int row = y0; row < y1; ++row) {
        const long long sy = sourceY + static_cast<long long>(row - y) * sourceHeight / height;
        if (sy < 0 || sy >= source.Height()) continue;
        const std::uint32_t* in = Row(source, static_cast<int>(sy));
        std::uint32_t* out = Row(destination, row);
        for (int col = x0; col < x1; ++col) {
            const long long sx = sourceX + static_cast<long long>(col - x) * sourceWidth / width;
            if (sx < 0 || sx >= source.Width()) continue;
            out[col] = Apply(rop, out[col], in[sx]);
        }
    }
    return {x0, y0, x1, y1};
}

}  // namespace

void ClipRange(int start, int length, int limit, int& lo, int& hi) {
    lo = std::max(start, 0);
    hi = static_cast<int>(std::min<long long>(static_cast<long long>(start) + length, limit));
}

PixelRect CopiedRect(int destinationWidth, int destinationHeight, const Bitmap& source, int x,
                     int y, int width, int height, int sourceX, int sourceY) {
    int x0, x1, y0, y1, sx0, sx1, sy0, sy1;
    ClipRange(x, width, destinationWidth, x0, x1);
    ClipRange(y, height, destinationHeight, y0, y1);
    ClipRange(sourceX, width, source.Width(), sx0, sx1);
    ClipRange(sourceY, height, source.Height(), sy0, sy1);
    const int dx = sourceX - x;
    const int dy = sourceY - y;
    return {std::max(x0, sx0 - dx), std::max(y0, sy0 - dy), std::min(x1, sx1 - dx),
            std::min(y1, sy1 - dy)};
}

PixelRect Unstretched(Bitmap& destination, const Bitmap& source, int x, int y, int width,
                      int height, int sourceX, int sourceY, std::uint32_t rop) {
    const PixelRect area = CopiedRect(destination.Width(), destination.Height(), source, x, y,
                                      width, height, sourceX, sourceY);
    if (area.IsEmpty()) return area;
    const int x0 = area.left, y0 = area.top, x1 = area.right, y1 = area.bottom;
    const int dx = sourceX - x;
    const int dy = sourceY - y;
    if (rop == srcCopy) {
        CopyRows(destination, source, x0, y0, x1, y1, dx, dy, CopyOp);
    } else if (rop == srcAnd) {
        CopyRows(destination, source, x0, y0, x1, y1, dx, dy, AndOp);
    } else {
        CopyRows(destination, source, x0, y0, x1, y1, dx, dy, OrOp);
    }
    return area;
}

bool IsDrawable(int width, int height, int sourceWidth, int sourceHeight, std::uint32_t rop) {
    return width > 0 && height > 0 && sourceWidth > 0 && sourceHeight > 0 &&
           (rop == srcCopy || rop == srcAnd || rop == srcPaint);
}

PixelRect Draw(Bitmap& to, const Bitmap& source, int x, int y, int width, int height, int sourceX,
               int sourceY, int sourceWidth, int sourceHeight, std::uint32_t rop) {
    // Drawing a bitmap onto itself reads from a snapshot so that no pixel is read after it was
    // written; the game never does this, so the copy costs nothing in play.
    Bitmap snapshot;
    const Bitmap* from = &source;
    if (from == &to) {
        snapshot = source;
        from = &snapshot;
    }
    if (width == sourceWidth && height == sourceHeight)
        return Unstretched(to, *from, x, y, width, height, sourceX, sourceY, rop);
    return Stretched(to, *from, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight,
                     rop);
}

}  // namespace platform
