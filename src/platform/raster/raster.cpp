#include "platform/raster/raster.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <climits>
#include <cstring>
#include <new>

#include "platform/raster/raster_core.h"
#include "platform/raster/scroll_pair.h"

namespace platform {

namespace {

std::atomic<std::size_t> liveBitmaps{0};

// The pixels behind a device context for the length of one operation, under its SharerLock: a
// bitmap as it is, or a holder's, all its own again; null where there are none.
Bitmap* Pixels(const DeviceContext& context) {
    Bitmap* bitmap = context.Bitmap();
    if (context.IsHolder())
        bitmap = context.Holder() != nullptr ? context.Holder()->Pixels() : nullptr;
    return bitmap != nullptr && !bitmap->IsEmpty() ? bitmap : nullptr;
}

// The write scope, the one way into a bitmap's pixels, in two halves: before the pixels change,
// every sharer takes back what it keeps of them; after, each hears where they changed. A write made
// by or for one of them (by), which knows, is not told to it.
void BeforeWrite(Bitmap& bitmap, const BitmapSharer* by) {
    for (int i = 0; i < Bitmap::maxSharers; ++i) {
        BitmapSharer* sharer = RasterCore::Sharer(bitmap, i);
        if (sharer == nullptr) return;
        if (sharer != by) sharer->BeforeWrite(bitmap);
    }
}
void AfterWrite(Bitmap& bitmap, const PixelRect& area, const BitmapSharer* by) {
    for (int i = 0; i < Bitmap::maxSharers; ++i) {
        BitmapSharer* sharer = RasterCore::Sharer(bitmap, i);
        if (sharer == nullptr) return;
        if (sharer != by) sharer->AfterWrite(bitmap, area);
    }
}
// draw changes bitmap's pixels and returns where.
template <typename Drawing>
void Write(Bitmap& bitmap, Drawing draw, const BitmapSharer* by = nullptr) {
    BeforeWrite(bitmap, by);
    const PixelRect area = draw();
    AfterWrite(bitmap, area, by);
}

// Destination columns [lo, hi) of [start, start + length) that lie in [0, limit).
void ClipRange(int start, int length, int limit, int& lo, int& hi) {
    lo = std::max(start, 0);
    hi = static_cast<int>(std::min<long long>(static_cast<long long>(start) + length, limit));
}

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

// Where an unstretched copy lands on a destination of the given size: clipped against it and
// against the source in one go, as a destination pixel is drawn only when its source pixel exists.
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

bool IsDrawable(int width, int height, int sourceWidth, int sourceHeight, std::uint32_t rop) {
    return width > 0 && height > 0 && sourceWidth > 0 && sourceHeight > 0 &&
           (rop == srcCopy || rop == srcAnd || rop == srcPaint);
}

// Returns where it drew on to.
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

// A plain copy into a holder and into a mirror it shares, where the holder takes it from the
// mirror: made once, into the mirror.
bool CopyLentToMirror(PixelHolder& holder, Bitmap& mirror, const Bitmap& from, int x, int y,
                      int width, int height, int sourceX, int sourceY, int sourceWidth,
                      int sourceHeight, std::uint32_t rop) {
    if (rop != srcCopy || width != sourceWidth || height != sourceHeight || &mirror == &from)
        return false;
    // Where the copy lands on pixels of any size.
    const PixelRect lands =
        CopiedRect(INT_MAX, INT_MAX, from, x, y, width, height, sourceX, sourceY);
    if (!holder.LendTo(mirror, lands)) return false;
    Write(
        mirror,
        [&] { return Unstretched(mirror, from, x, y, width, height, sourceX, sourceY, rop); },
        &holder);
    return true;
}

}  // namespace

Bitmap::Bitmap(int width, int height)
    : width(width), height(height), pixels(static_cast<std::size_t>(width) * height) {}

Bitmap::Bitmap(const Bitmap& other) {
    TakePicture(other);
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
    if (this != &other) TakePicture(other);
    return *this;
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    width = other.width;
    height = other.height;
    pixels = std::move(other.pixels);
    firstRow = other.firstRow;
    return *this;
}

void Bitmap::TakePicture(const Bitmap& other) {
    width = other.width;
    height = other.height;
    pixels = other.pixels;
    firstRow = other.firstRow;
}

void RasterCore::Share(Bitmap& bitmap, BitmapSharer& sharer) {
    for (std::atomic<BitmapSharer*>& slot : bitmap.sharers) {
        BitmapSharer* none = nullptr;
        if (slot.compare_exchange_strong(none, &sharer, std::memory_order_acq_rel) ||
            none == &sharer)
            return;
    }
    assert(!"a bitmap has more sharers than Bitmap::maxSharers");
}

bool RasterCore::Shares(const Bitmap& bitmap, const BitmapSharer& sharer) {
    for (int i = 0; i < Bitmap::maxSharers; ++i)
        if (Sharer(bitmap, i) == &sharer) return true;
    return false;
}

SharerLock::SharerLock(const Bitmap& bitmap) {
    Add(&bitmap);
    LockAll();
}

SharerLock::SharerLock(std::initializer_list<DeviceContext> contexts) {
    for (const DeviceContext& context : contexts) {
        if (context.IsHolder())
            Add(context.Holder());
        else
            Add(context.Bitmap());
    }
    LockAll();
}

SharerLock::~SharerLock() {
    for (int i = count; i-- > 0;) held[i]->Unlock();
}

void SharerLock::Add(BitmapSharer* sharer) {
    if (sharer == nullptr ||
        std::find(held.begin(), held.begin() + count, sharer) != held.begin() + count)
        return;
    assert(count < static_cast<int>(held.size()));
    held[count++] = sharer;
}

void SharerLock::Add(const Bitmap* bitmap) {
    if (bitmap == nullptr) return;
    for (int i = 0; i < Bitmap::maxSharers; ++i) Add(RasterCore::Sharer(*bitmap, i));
}

void SharerLock::LockAll() {
    for (int i = 0; i < count; ++i) held[i]->Lock();
}

RowReader::RowReader(const Bitmap& bitmap) : bitmap(bitmap), lock(bitmap) {}
const std::uint32_t* RowReader::Row(int y) const {
    return RasterCore::Row(bitmap, y);
}

RowWriter::RowWriter(Bitmap& bitmap) : bitmap(bitmap), lock(bitmap) {
    BeforeWrite(bitmap, nullptr);
}
RowWriter::~RowWriter() {
    AfterWrite(bitmap, WholeArea(bitmap.Width(), bitmap.Height()), nullptr);
}
std::uint32_t* RowWriter::Row(int y) const {
    return RasterCore::Row(bitmap, y);
}

BitmapHandle CreateBitmap(int width, int height) {
    if (width <= 0 || height <= 0 || width > maxBitmapSide || height > maxBitmapSide)
        return nullptr;
    try {
        auto* bitmap = new Bitmap(RasterCore::Make(width, height));
        ++liveBitmaps;
        return bitmap;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

BitmapHandle CopyBitmap(const Bitmap& source) {
    const SharerLock lock(source);
    BitmapHandle copy = CreateBitmap(source.Width(), source.Height());
    if (copy == nullptr || source.IsEmpty()) return copy;
    // The copy's rows start at the top.
    Write(*copy, [&] {
        for (int y = 0; y < source.Height(); ++y)
            std::copy_n(Row(source, y), source.Width(), Row(*copy, y));
        return WholeArea(copy->Width(), copy->Height());
    });
    return copy;
}

void DeleteBitmap(BitmapHandle bitmap) {
    if (bitmap == nullptr) return;
    {
        const SharerLock lock(*bitmap);
        Write(*bitmap, [] { return PixelRect{}; });
    }
    delete bitmap;
    --liveBitmaps;
}

std::size_t LiveBitmapCount() {
    return liveBitmaps.load();
}

bool StretchBlt(const DeviceContext& destination, int x, int y, int width, int height,
                const DeviceContext& source, int sourceX, int sourceY, int sourceWidth,
                int sourceHeight, std::uint32_t rop) {
    if (!IsDrawable(width, height, sourceWidth, sourceHeight, rop)) return false;
    const SharerLock lock({destination, source});
    Bitmap* to = Pixels(destination);
    Bitmap* from = Pixels(source);
    if (to == nullptr || from == nullptr) return false;
    auto draw = [&] {
        return Draw(*to, *from, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight,
                    rop);
    };
    if (destination.IsHolder() || source.IsHolder() ||
        !IsWholeCopy(*to, *from, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight,
                     rop)) {
        Write(*to, draw);
        return true;
    }
    Write(
        *to,
        [&] {
            if (!ScrollCopy(*to, *from, y)) {
                draw();
                RememberCopy(*to, *from, y);
            }
            return WholeArea(to->Width(), to->Height());
        },
        &ScrollPair());
    return true;
}

bool StretchBltMirrored(const DeviceContext& destination, const DeviceContext& mirror, int x, int y,
                        int width, int height, const DeviceContext& source, int sourceX,
                        int sourceY, int sourceWidth, int sourceHeight, std::uint32_t rop) {
    if (!IsDrawable(width, height, sourceWidth, sourceHeight, rop)) return false;
    const SharerLock lock({destination, mirror, source});
    const Bitmap* from = Pixels(source);
    if (from == nullptr) return false;
    Bitmap* second = Pixels(mirror);
    PixelHolder* holder = destination.IsHolder() ? destination.Holder() : nullptr;
    if (holder != nullptr && second != nullptr && !mirror.IsHolder() && !source.IsHolder() &&
        RasterCore::Shares(*second, *holder) &&
        CopyLentToMirror(*holder, *second, *from, x, y, width, height, sourceX, sourceY,
                         sourceWidth, sourceHeight, rop))
        return true;
    // The holder has all its pixels back before the mirror changes.
    Bitmap* to = Pixels(destination);
    auto drawInto = [&](Bitmap& bitmap) {
        Write(bitmap, [&] {
            return Draw(bitmap, *from, x, y, width, height, sourceX, sourceY, sourceWidth,
                        sourceHeight, rop);
        });
    };
    if (second != nullptr) drawInto(*second);
    if (to == nullptr) return false;
    drawInto(*to);
    return true;
}

bool BitBlt(const DeviceContext& destination, int x, int y, int width, int height,
            const DeviceContext& source, int sourceX, int sourceY, std::uint32_t rop) {
    return StretchBlt(destination, x, y, width, height, source, sourceX, sourceY, width, height,
                      rop);
}

void FillBlack(const DeviceContext& destination, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    const SharerLock lock({destination});
    Bitmap* to = Pixels(destination);
    if (to == nullptr) return;
    Write(*to, [&] {
        int x0, x1, y0, y1;
        ClipRange(x, width, to->Width(), x0, x1);
        ClipRange(y, height, to->Height(), y0, y1);
        for (int row = y0; row < y1; ++row) std::fill(Row(*to, row) + x0, Row(*to, row) + x1, 0u);
        return PixelRect{x0, y0, x1, y1};
    });
}

ColorRef GetPixel(const DeviceContext& context, int x, int y) {
    const SharerLock lock({context});
    const Bitmap* from = Pixels(context);
    if (from == nullptr || x < 0 || y < 0 || x >= from->Width() || y >= from->Height())
        return invalidColor;
    return SwapRedBlue(Row(*from, y)[x]);
}

void SetPixel(const DeviceContext& context, int x, int y, ColorRef color) {
    const SharerLock lock({context});
    Bitmap* to = Pixels(context);
    if (to == nullptr || x < 0 || y < 0 || x >= to->Width() || y >= to->Height()) return;
    Write(*to, [&] {
        Row(*to, y)[x] = SwapRedBlue(color);
        return PixelRect{x, y, x + 1, y + 1};
    });
}

}  // namespace platform
