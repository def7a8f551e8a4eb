/*
 * Draws, fills, reads and copies bitmaps, either in memory or lent by a holder. A drawing
 * operation first takes a SharerLock over the contexts it names, then turns them into bitmaps with
 * Pixels, and changes pixels inside a write scope that returns the rectangle it touched. The order
 * matters: lent pixels and sharers' records may be used only while the locks are held. Rows are
 * reached through Row, which hides where the storage wraps, while copying or moving whole storage
 * works on stored rows and has to account for firstRow itself.
 */
#include "platform/raster/raster.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <climits>
#include <iterator>
#include <memory>
#include <new>
#include <optional>

#include "platform/raster/pixel_copy.h"
#include "platform/raster/raster_core.h"
#include "platform/raster/write_scope.h"
#include "platform/system/shared_memory.h"

namespace platform {

namespace {

// Raised in CreateBitmap and lowered in DeleteBitmap, so Bitmap objects held by value are not
// counted.
std::atomic<std::size_t> liveBitmaps{0};

// A plain copy of a bitmap onto a holder at the same place, where the holder then shows that
// bitmap instead (a repaint from the back buffer): nothing to draw.
bool ShownInstead(const DeviceContext& destination, const Bitmap& from, int x, int y, int width,
                  int height, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                  std::uint32_t rop) {
    PixelHolder* holder = destination.IsHolder() ? destination.Holder() : nullptr;
    // With another operation, a stretch or an offset, the result would differ from the bitmap's
    // own picture, so it has to be drawn.
    if (holder == nullptr || rop != srcCopy || width != sourceWidth || height != sourceHeight ||
        x != sourceX || y != sourceY)
        return false;
    // The holder's size is not known here, so INT_MAX leaves the area clipped by the source and by
    // 0 only; whether it covers the holder is for ShowInstead to decide.
    return holder->ShowInstead(from, CopiedRect(INT_MAX, INT_MAX, from, x, y, width, height, x, y));
}

}  // namespace

// The vector zeroes its elements, which makes a new bitmap black. The cast comes before the
// product so that it is computed as size_t.
Bitmap::Bitmap(int width, int height)
    : width(width), height(height), pixels(static_cast<std::size_t>(width) * height) {}

Bitmap::Bitmap(const Bitmap& other) {
    TakePicture(other);
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
    if (this != &other) TakePicture(other);
    return *this;
}

// Pixels move in stored order, so firstRow has to come with them. The sharer slots of both objects
// stay as they are.
Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    width = other.width;
    height = other.height;
    pixels = std::move(other.pixels);
    shared = std::move(other.shared);
    firstRow = other.firstRow;
    return *this;
}

// Defined here because raster.h only declares SharedPixels, and unique_ptr needs the complete type
// to delete it.
Bitmap::~Bitmap() = default;

void Bitmap::TakePicture(const Bitmap& other) {
    const std::uint32_t* from = RasterCore::Stored(other);
    // Copies the storage in one run without unwrapping it, which is right only because firstRow is
    // taken over below. The copy ends up in the vector even when the other's pixels are in shared
    // memory.
    pixels.assign(from, from + static_cast<std::size_t>(other.width) * other.height);
    shared.reset();
    width = other.width;
    height = other.height;
    firstRow = other.firstRow;
}

bool RasterCore::MoveToSharedMemory(Bitmap& bitmap) {
    if (bitmap.shared != nullptr) return true;
    std::optional<SharedMemory> memory = SharedMemory::Make(bitmap.pixels.size() * 4);
    // Nothing has changed yet, so on failure the bitmap goes on using its vector.
    if (!memory) return false;
    // The memory reads black: of each row only what lies between its first and last pixel of
    // another colour is copied.
    auto* to = static_cast<std::uint32_t*>(memory->Address());
    PixelRect inked;
    const auto notBlack = [](std::uint32_t pixel) { return pixel != 0; };
    for (int row = 0; row < bitmap.height; ++row) {
        const auto begin = bitmap.pixels.begin() + std::ptrdiff_t(row) * bitmap.width;
        const auto end = begin + bitmap.width;
        const auto first = std::find_if(begin, end, notBlack);
        if (first == end) continue;
        // Searches backwards from the row's end; base() gives the position after the last pixel
        // found. With ink at columns 2 and 4, first is 2 and last is 5, so columns 2 to 4 are
        // copied.
        const auto last = std::find_if(std::make_reverse_iterator(end),
                                       std::make_reverse_iterator(first), notBlack)
                              .base();
        std::copy(first, last, to + (first - bitmap.pixels.begin()));
        // Rows as stored: the picture's row of a stored one is found by wrapping round.
        const int y = (row - bitmap.firstRow + bitmap.height) % bitmap.height;
        // The inverse of RowStart. With height 5 and firstRow 3, stored row 1 is picture row (1 -
        // 3 + 5) % 5 = 3; adding the height keeps the dividend from going negative.
        inked = Union(inked, {int(first - begin), y, int(last - begin), y + 1});
    }
    bitmap.shared = std::make_unique<SharedPixels>(
        SharedPixels{std::make_unique<SharedMemory>(std::move(*memory)), inked});
    bitmap.pixels = std::vector<std::uint32_t>();  // its memory too
    return true;
}

void RasterCore::Share(Bitmap& bitmap, BitmapSharer& sharer) {
    for (std::atomic<BitmapSharer*>& slot : bitmap.sharers) {
        // The exchange fills only an empty slot, and on failure leaves the present sharer in none.
        // Sharing twice with one sharer therefore takes one slot, and slots fill from the front,
        // as Sharer's callers rely on.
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
    // The order of the list is the order of locking, so callers name destination, mirror, then
    // source.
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

// Skips empty slots and sharers already held. A window and the back buffer it shares lead to the
// same sharer, which must be locked only once.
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

// The lock is a member, so it is already held when the body tells the sharers.
RowWriter::RowWriter(Bitmap& bitmap) : bitmap(bitmap), lock(bitmap) {
    BeforeWrite(bitmap, nullptr);
}
// The body runs before the lock member is destroyed, so the sharers hear of the change while still
// locked.
RowWriter::~RowWriter() {
    AfterWrite(bitmap, WholeArea(bitmap.Width(), bitmap.Height()), nullptr);
}
std::uint32_t* RowWriter::Row(int y) const {
    return RasterCore::Row(bitmap, y);
}

BitmapHandle CreateBitmap(int width, int height) {
    // The limit also bounds the product: 16384 x 16384 is 268435456 pixels, which still fits an
    // int.
    if (width <= 0 || height <= 0 || width > maxBitmapSide || height > maxBitmapSide)
        return nullptr;
    try {
        // Make's result is built directly in the new object, with no copy of the pixels. The count
        // rises only once allocation has succeeded.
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
    // An empty source has no rows to read; if it still has sizes, the copy stays black.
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
        // Sharers go through the write scope while the bitmap still exists; the empty rectangle
        // says no pixel changed. The block then releases the locks before the delete.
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
    Bitmap* from = Pixels(source);
    // Tried before the destination's pixels are asked for, since a holder that shows the bitmap
    // instead needs none of its own. The source must be a real bitmap, not another holder's lent
    // pixels.
    if (from != nullptr && !source.IsHolder() &&
        ShownInstead(destination, *from, x, y, width, height, sourceX, sourceY, sourceWidth,
                     sourceHeight, rop))
        return true;
    Bitmap* to = Pixels(destination);
    if (to == nullptr || from == nullptr) return false;
    Write(*to, [&] {
        return Draw(*to, *from, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight,
                    rop);
    });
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
    // Only an unstretched srcCopy reports an overwritten area, as it replaces each pixel there
    // whatever it was. AND and OR depend on the old pixels, and a stretch reports an empty
    // rectangle too.
    if (holder != nullptr && second != nullptr && !mirror.IsHolder() &&
        holder->ShowsFrom(*second)) {
        // One write lands in both: the holder hears where, as after a write into the mirror.
        holder->BeforeShownWrite(rop == srcCopy && width == sourceWidth && height == sourceHeight
                                     ? CopiedRect(second->Width(), second->Height(), *from, x, y,
                                                  width, height, sourceX, sourceY)
                                     : PixelRect{});
        // The holder is named here because BeforeShownWrite has already told it; AfterWrite names
        // none, so it does hear where the drawing landed.
        BeforeWrite(*second, holder);
        const PixelRect area = Draw(*second, *from, x, y, width, height, sourceX, sourceY,
                                    sourceWidth, sourceHeight, rop);
        AfterWrite(*second, area, nullptr);
        return true;
    }
    // The holder's own pixels are apart from the mirror before it changes.
    Bitmap* to = Pixels(destination);
    // Used when the two do not show the same pixels: each bitmap gets its own write scope and its
    // own clipping, still under the one lock.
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
    // Equal sizes on both sides make the copy unstretched, which also lets StretchBlt have a
    // holder show the bitmap instead.
    return StretchBlt(destination, x, y, width, height, source, sourceX, sourceY, width, height,
                      rop);
}

void FillBlack(const DeviceContext& destination, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    const SharerLock lock({destination});
    Bitmap* to = Pixels(destination);
    if (to == nullptr) return;
    int x0, x1, y0, y1;
    // Clipping cuts the length as well as the start: x = -3 with width 10 on a bitmap 100 wide
    // gives columns [0, 7).
    ClipRange(x, width, to->Width(), x0, x1);
    ClipRange(y, height, to->Height(), y0, y1);
    // Pixels already black stay as they are.
    const PixelRect fill = Intersection({x0, y0, x1, y1}, RasterCore::Inked(*to));
    // Returning before the write scope means that sharers are not told of a fill that changes
    // nothing. If ink lies in columns [40, 60) and rows [10, 20), a fill of everything writes just
    // those 200 pixels.
    if (fill.IsEmpty()) return;
    Write(*to, [&] {
        for (int row = fill.top; row < fill.bottom; ++row)
            std::fill(Row(*to, row) + fill.left, Row(*to, row) + fill.right, 0u);
        return fill;
    });
}

ColorRef GetPixel(const DeviceContext& context, int x, int y) {
    const SharerLock lock({context});
    const Bitmap* from = Pixels(context);
    // SwapRedBlue clears the top byte, so no pixel can be mistaken for invalidColor.
    if (from == nullptr || x < 0 || y < 0 || x >= from->Width() || y >= from->Height())
        return invalidColor;
    return SwapRedBlue(Row(*from, y)[x]);
}

void SetPixel(const DeviceContext& context, int x, int y, ColorRef color) {
    const SharerLock lock({context});
    Bitmap* to = Pixels(context);
    if (to == nullptr || x < 0 || y < 0 || x >= to->Width() || y >= to->Height()) return;
    Write(*to, [&] {
        // Red and blue change places: the colour reference 0x00112233 is stored as 0x00332211. The
        // top byte is dropped.
        Row(*to, y)[x] = SwapRedBlue(color);
        return PixelRect{x, y, x + 1, y + 1};
    });
}

}  // namespace platform
