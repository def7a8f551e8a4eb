#include "platform/raster.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <optional>

#include "platform/raster_core.h"
#include "platform/scroll_pair.h"
#include "platform/window_pixels.h"
#include "platform/window_state.h"

namespace platform {

namespace {

std::atomic<std::size_t> liveBitmaps{0};
std::atomic<std::uint64_t> lastSerial{0};

// The pixels behind a device context for the length of one operation: a memory bitmap as it is,
// or the window's visible pixels. The window's pixels are locked for a window context and for a
// bitmap shared with the window, once for both sides of a copy: every window context and every
// shared bitmap means the one main window. Before a shared bitmap is written, the window takes
// back what it lent it; as a mirror, the mirrored copy sees to that itself.
class Target {
  public:
    enum Use { reading, writing, mirroring };
    Target(const DeviceContext& context, Use use, Target* sharing = nullptr) : use(use) {
        WindowHandle window = context.Window();
        if (!context.IsWindow()) {
            bitmap = context.Bitmap();
            if (bitmap == nullptr || RasterCore::SharedWith(*bitmap) == nullptr) return;
            window = RasterCore::SharedWith(*bitmap);
        }
        WindowState* state = Resolve(window);
        if (sharing != nullptr && sharing->state == state && sharing->pixels != nullptr) {
            pixels = sharing->pixels;
        } else {
            own.emplace(state);
            pixels = own->Pixels();
        }
        this->state = state;
        if (pixels != nullptr && bitmap != nullptr && use == writing)
            pixels->TakeBackFromMirror(*bitmap);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    Bitmap* Pixels() {
        Bitmap* target = bitmap;
        if (target == nullptr && pixels != nullptr) target = pixels->Visible(use != reading);
        return target != nullptr && !target->IsEmpty() ? target : nullptr;
    }
    // The window's pixels this operation holds, if any.
    WindowPixels* Window() const { return pixels; }

  private:
    Use use;
    std::optional<WindowPixelsLock> own;
    WindowState* state = nullptr;
    WindowPixels* pixels = nullptr;
    Bitmap* bitmap = nullptr;
};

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

void Unstretched(Bitmap& destination, const Bitmap& source, int x, int y, int width, int height,
                 int sourceX, int sourceY, std::uint32_t rop) {
    const PixelRect area = CopiedRect(destination.Width(), destination.Height(), source, x, y,
                                      width, height, sourceX, sourceY);
    if (area.IsEmpty()) return;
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
}

// Nearest source pixel for each destination pixel, as the colour-on-colour stretch mode picks it:
// rows and columns are dropped or repeated, never blended.
void Stretched(Bitmap& destination, const Bitmap& source, int x, int y, int width, int height,
               int sourceX, int sourceY, int sourceWidth, int sourceHeight, std::uint32_t rop) {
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
}

}  // namespace

Bitmap::Bitmap(int width, int height)
    : width(width),
      height(height),
      pixels(static_cast<std::size_t>(width) * height),
      serial(++lastSerial) {}

RowReader::RowReader(const Bitmap& bitmap) : bitmap(bitmap) {
    if (bitmap.sharedWith != nullptr) lock = std::make_unique<WindowPixelsLock>(bitmap.sharedWith);
}
RowReader::~RowReader() = default;
const std::uint32_t* RowReader::Row(int y) const {
    return RasterCore::Row(bitmap, y);
}

RowWriter::RowWriter(Bitmap& bitmap) : bitmap(bitmap) {
    if (bitmap.sharedWith == nullptr) return;
    lock = std::make_unique<WindowPixelsLock>(bitmap.sharedWith);
    if (lock->Pixels() != nullptr) lock->Pixels()->TakeBackFromMirror(bitmap);
}
RowWriter::~RowWriter() {
    NoteDrawn(bitmap, WholeArea(bitmap.width, bitmap.height));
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
    Target in(DeviceContext::OfBitmap(const_cast<Bitmap*>(&source)), Target::reading);
    BitmapHandle copy = CreateBitmap(source.Width(), source.Height());
    if (copy == nullptr || source.IsEmpty()) return copy;
    // The copy's rows start at the top.
    for (int y = 0; y < source.Height(); ++y)
        std::copy_n(Row(source, y), source.Width(), Row(*copy, y));
    return copy;
}

void DeleteBitmap(BitmapHandle bitmap) {
    if (bitmap == nullptr) return;
    { Target gone(DeviceContext::OfBitmap(bitmap), Target::writing); }
    delete bitmap;
    --liveBitmaps;
}

void ShareWithWindow(Bitmap& bitmap, WindowHandle window) {
    RasterCore::Share(bitmap, Resolve(window));
}

std::size_t LiveBitmapCount() {
    return liveBitmaps.load();
}

namespace {

bool IsDrawable(int width, int height, int sourceWidth, int sourceHeight, std::uint32_t rop) {
    return width > 0 && height > 0 && sourceWidth > 0 && sourceHeight > 0 &&
           (rop == srcCopy || rop == srcAnd || rop == srcPaint);
}

void Draw(Bitmap& to, const Bitmap& source, int x, int y, int width, int height, int sourceX,
          int sourceY, int sourceWidth, int sourceHeight, std::uint32_t rop) {
    // Drawing a bitmap onto itself reads from a snapshot so that no pixel is read after it was
    // written; the game never does this, so the copy costs nothing in play.
    Bitmap snapshot;
    const Bitmap* from = &source;
    if (from == &to) {
        snapshot = source;
        from = &snapshot;
    }
    if (width == sourceWidth && height == sourceHeight) {
        Unstretched(to, *from, x, y, width, height, sourceX, sourceY, rop);
    } else {
        Stretched(to, *from, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, rop);
    }
}

// Where a drawing lands on to: for a stretch, the destination rectangle inside it.
PixelRect DrawnArea(const Bitmap& to, const Bitmap& from, int x, int y, int width, int height,
                    int sourceX, int sourceY, int sourceWidth, int sourceHeight) {
    if (width == sourceWidth && height == sourceHeight)
        return CopiedRect(to.Width(), to.Height(), from, x, y, width, height, sourceX, sourceY);
    int x0, x1, y0, y1;
    ClipRange(x, width, to.Width(), x0, x1);
    ClipRange(y, height, to.Height(), y0, y1);
    return {x0, y0, x1, y1};
}

// Draw into a memory bitmap, which the scroll pair hears of.
void DrawIntoMemory(Bitmap& to, const Bitmap& from, int x, int y, int width, int height,
                    int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                    std::uint32_t rop) {
    Draw(to, from, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, rop);
    NoteDrawn(
        to, DrawnArea(to, from, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight));
}

}  // namespace

bool StretchBlt(const DeviceContext& destination, int x, int y, int width, int height,
                const DeviceContext& source, int sourceX, int sourceY, int sourceWidth,
                int sourceHeight, std::uint32_t rop) {
    if (!IsDrawable(width, height, sourceWidth, sourceHeight, rop)) return false;
    Target out(destination, Target::writing);
    Target in(source, Target::reading, &out);
    Bitmap* to = out.Pixels();
    const Bitmap* from = in.Pixels();
    if (to == nullptr || from == nullptr) return false;
    if (destination.IsWindow()) {
        Draw(*to, *from, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, rop);
    } else if (!source.IsWindow() && IsWholeCopy(*to, *from, x, y, width, height, sourceX, sourceY,
                                                 sourceWidth, sourceHeight, rop)) {
        if (!ScrollCopy(*to, *from, y)) {
            Draw(*to, *from, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, rop);
            RememberCopy(*to, *from, y);
        }
    } else {
        DrawIntoMemory(*to, *from, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight,
                       rop);
    }
    return true;
}

namespace {

// A plain copy into a mirror shared with the window that lands in the window nowhere the mirror
// does not get it too: made once, into the mirror, which the window shows there from now on.
bool CopyLentToMirror(WindowPixels& window, Bitmap& mirror, const Bitmap& from, int x, int y,
                      int width, int height, int sourceX, int sourceY, int sourceWidth,
                      int sourceHeight, std::uint32_t rop) {
    if (rop != srcCopy || width != sourceWidth || height != sourceHeight || &mirror == &from)
        return false;
    const PixelRect bounds = window.Bounds();
    if (bounds.IsEmpty()) return false;
    const PixelRect kept =
        CopiedRect(mirror.Width(), mirror.Height(), from, x, y, width, height, sourceX, sourceY);
    const PixelRect shown =
        CopiedRect(bounds.right, bounds.bottom, from, x, y, width, height, sourceX, sourceY);
    if (!kept.Contains(shown) || !window.LendToMirror(mirror, shown)) return false;
    Unstretched(mirror, from, x, y, width, height, sourceX, sourceY, rop);
    NoteDrawn(mirror, kept);
    return true;
}

}  // namespace

bool StretchBltMirrored(const DeviceContext& destination, const DeviceContext& mirror, int x, int y,
                        int width, int height, const DeviceContext& source, int sourceX,
                        int sourceY, int sourceWidth, int sourceHeight, std::uint32_t rop) {
    if (!IsDrawable(width, height, sourceWidth, sourceHeight, rop)) return false;
    // The mirror is written in step with the window, under its lock: what the window lent it is
    // the window's to take back, below, not this Target's.
    Target out(destination, Target::writing);
    Target copy(mirror, Target::mirroring, &out);
    Target in(source, Target::reading, &out);
    const Bitmap* from = in.Pixels();
    if (from == nullptr) return false;
    Bitmap* second = copy.Pixels();
    const bool lendable = destination.IsWindow() && !mirror.IsWindow() && !source.IsWindow() &&
                          out.Window() != nullptr && copy.Window() == out.Window();
    if (lendable && second != nullptr &&
        CopyLentToMirror(*out.Window(), *second, *from, x, y, width, height, sourceX, sourceY,
                         sourceWidth, sourceHeight, rop))
        return true;
    // The window has all its pixels back before the mirror changes.
    Bitmap* to = out.Pixels();
    if (second != nullptr && mirror.IsWindow())
        Draw(*second, *from, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, rop);
    else if (second != nullptr)
        DrawIntoMemory(*second, *from, x, y, width, height, sourceX, sourceY, sourceWidth,
                       sourceHeight, rop);
    if (to == nullptr) return false;
    Draw(*to, *from, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, rop);
    return true;
}

bool BitBlt(const DeviceContext& destination, int x, int y, int width, int height,
            const DeviceContext& source, int sourceX, int sourceY, std::uint32_t rop) {
    return StretchBlt(destination, x, y, width, height, source, sourceX, sourceY, width, height,
                      rop);
}

void FillBlack(const DeviceContext& destination, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    Target out(destination, Target::writing);
    Bitmap* to = out.Pixels();
    if (to == nullptr) return;
    int x0, x1, y0, y1;
    ClipRange(x, width, to->Width(), x0, x1);
    ClipRange(y, height, to->Height(), y0, y1);
    for (int row = y0; row < y1; ++row) std::fill(Row(*to, row) + x0, Row(*to, row) + x1, 0u);
    if (!destination.IsWindow()) NoteDrawn(*to, {x0, y0, x1, y1});
}

ColorRef GetPixel(const DeviceContext& context, int x, int y) {
    Target in(context, Target::reading);
    const Bitmap* from = in.Pixels();
    if (from == nullptr || x < 0 || y < 0 || x >= from->Width() || y >= from->Height())
        return invalidColor;
    return SwapRedBlue(Row(*from, y)[x]);
}

void SetPixel(const DeviceContext& context, int x, int y, ColorRef color) {
    Target out(context, Target::writing);
    Bitmap* to = out.Pixels();
    if (to == nullptr || x < 0 || y < 0 || x >= to->Width() || y >= to->Height()) return;
    Row(*to, y)[x] = SwapRedBlue(color);
    if (!context.IsWindow()) NoteDrawn(*to, {x, y, x + 1, y + 1});
}

}  // namespace platform
