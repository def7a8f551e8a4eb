// The scroll copy (raster.h), and what makes it cheap: scrolling a picture by whole copies between
// two bitmaps of one size without moving their pixels. The game keeps its landscape twice, drawn on
// one and clean in the other, and every frame scroll-copies the clean one onto the other a few rows
// down and back again; here such a copy moves the first row of the bitmap it lands in and copies
// only the rectangles where the two pictures differ. The last two bitmaps scroll copies went
// between are remembered, with every rectangle drawn into either since: the pair shares them (see
// raster_core.h) and hears of every write but its own. Drawing on any thread, one writer per
// bitmap.
#include "platform/raster/raster.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/raster/pixel_copy.h"
#include "platform/raster/raster_core.h"
#include "platform/raster/write_scope.h"

namespace platform {

namespace {

// A frame draws far fewer rectangles than this; beyond it the pair is forgotten, and the next
// scroll copy is a plain one.
constexpr std::size_t maxDiffering = 256;

std::atomic<std::uint64_t> rowMovingCopies{0};

void CopyArea(Bitmap& to, const Bitmap& from, const PixelRect& area, int sourceRowOffset) {
    if (area.IsEmpty()) return;
    const std::size_t bytes =
        static_cast<std::size_t>(area.right - area.left) * sizeof(std::uint32_t);
    for (int y = area.top; y < area.bottom; ++y)
        std::memmove(Row(to, y) + area.left, Row(from, y + sourceRowOffset) + area.left, bytes);
}

// Row y of follower, from shift down, is row y - shift of leader, except inside differ (follower
// coordinates), which always covers follower's rows above shift. A bitmap that left the pair still
// has it as a sharer, and one made later at its address does not: each is known by address and by
// sharing it.
//
// Its state has a lock of its own, taken inside each call: an operation needs no hold of it, and a
// RowReader of a bitmap it shares does not keep other operations on that bitmap waiting.
class Pair final : public BitmapSharer {
  public:
    void Lock() override {}
    void Unlock() override {}
    // Only what a write drew matters here, told after it.
    void BeforeWrite(const Bitmap&) override {}
    void AfterWrite(const Bitmap& bitmap, const PixelRect& area) override {
        std::lock_guard hold(mutex);
        if (Is(follower, bitmap)) {
            AddDiffering(area);
        } else if (Is(leader, bitmap)) {
            AddDiffering({area.left, area.top + shift, area.right,
                          std::min(area.bottom + shift, bitmap.Height())});
        }
    }

    bool Copy(Bitmap& to, Bitmap& from, int y) {
        std::lock_guard hold(mutex);
        const bool alike = shift == 0 && ((Is(follower, to) && Is(leader, from)) ||
                                          (Is(follower, from) && Is(leader, to)));
        if (alike && 2 * y <= to.Height()) {
            FollowDown(to, from, y);
        } else if (y == 0 && Is(follower, from) && Is(leader, to)) {
            CatchUp(to, from);
        } else {
            return false;
        }
        ++rowMovingCopies;
        return true;
    }
    void RememberCopy(Bitmap& to, Bitmap& from, int y) {
        std::lock_guard hold(mutex);
        Remember(to, from, y);
    }

  private:
    void Remember(Bitmap& to, Bitmap& from, int y) {
        RasterCore::Share(to, *this);
        RasterCore::Share(from, *this);
        follower = &to;
        leader = &from;
        shift = y;
        differ.clear();
        if (y > 0) differ.push_back({0, 0, to.Width(), y});
    }
    bool Is(const Bitmap* known, const Bitmap& bitmap) const {
        return known == &bitmap && RasterCore::Shares(bitmap, *this);
    }
    void Forget() {
        follower = leader = nullptr;
        shift = 0;
        differ.clear();
    }
    void AddDiffering(const PixelRect& area) {
        if (area.IsEmpty()) return;
        if (!differ.empty() && differ.back().Contains(area)) return;
        if (differ.size() >= maxDiffering) return Forget();
        differ.push_back(area);
    }
    // to is from outside differ: to's rows move y down, keeping its top rows as a copy leaves the
    // rows above it, and from's rows come in wherever to differed.
    void FollowDown(Bitmap& to, Bitmap& from, int y) {
        RasterCore::MoveRowsDown(to, y);
        CopyArea(to, to, {0, 0, to.Width(), y}, y);
        for (const PixelRect& r : differ)
            CopyArea(to, from, {r.left, r.top + y, r.right, std::min(r.bottom + y, to.Height())},
                     -y);
        Remember(to, from, y);
    }
    // from is to moved down by the shift, outside differ: to moves the same and takes the rest.
    void CatchUp(Bitmap& to, Bitmap& from) {
        RasterCore::MoveRowsDown(to, shift);
        for (const PixelRect& r : differ) CopyArea(to, from, r, 0);
        Remember(to, from, 0);
    }

    std::mutex mutex;
    const Bitmap* follower = nullptr;
    const Bitmap* leader = nullptr;
    int shift = 0;
    std::vector<PixelRect> differ;
};

// Never freed: bitmaps of static lifetime are deleted after everything of this file would be.
Pair& pair = *new Pair;

// A copy the pair can serve: two bitmaps of one size, onto (0, y) with y from 0 to below the
// height.
bool Scrolls(const Bitmap& to, const Bitmap& from, int y) {
    return &to != &from && to.Width() == from.Width() && to.Height() == from.Height() && y >= 0 &&
           y < to.Height();
}

}  // namespace

bool ScrollCopy(const DeviceContext& destination, const DeviceContext& source, int rowsDown) {
    const SharerLock lock({destination, source});
    Bitmap* to = Pixels(destination);
    Bitmap* from = Pixels(source);
    if (to == nullptr || from == nullptr) return false;
    const int width = from->Width(), height = from->Height();
    auto copy = [&] {
        return Draw(*to, *from, 0, rowsDown, width, height, 0, 0, width, height, srcCopy);
    };
    if (destination.IsHolder() || source.IsHolder() || !Scrolls(*to, *from, rowsDown)) {
        Write(*to, copy);
        return true;
    }
    // The pair knows what it wrote.
    Write(
        *to,
        [&] {
            if (!pair.Copy(*to, *from, rowsDown)) {
                copy();
                pair.RememberCopy(*to, *from, rowsDown);
            }
            return WholeArea(width, height);
        },
        &pair);
    return true;
}

std::uint64_t RowMovingCopyCount() {
    return rowMovingCopies.load();
}

}  // namespace platform
