#include "platform/scroll_pair.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/raster_core.h"

namespace platform {

namespace {

// A bitmap known by address and serial.
struct Known {
    const Bitmap* bitmap = nullptr;
    std::uint64_t serial = 0;
    static Known Of(const Bitmap& bitmap) { return {&bitmap, RasterCore::Serial(bitmap)}; }
    bool Is(const Bitmap& other) const {
        return bitmap == &other && serial == RasterCore::Serial(other);
    }
};

// Row y of follower, from shift down, is row y - shift of leader, except inside differ (follower
// coordinates), which always covers follower's rows above shift.
struct Pair {
    Known follower;
    Known leader;
    int shift = 0;
    std::vector<PixelRect> differ;
};

// A frame draws far fewer rectangles than this; beyond it the pair is forgotten, and the next whole
// copy is a plain one.
constexpr std::size_t maxDiffering = 256;

// Never freed: bitmaps of static lifetime are deleted after everything of this file would be.
std::mutex& pairMutex = *new std::mutex;
Pair& pair = *new Pair;
std::atomic<std::uint64_t> rowMovingCopies{0};

void CopyArea(Bitmap& to, const Bitmap& from, const PixelRect& area, int sourceRowOffset) {
    if (area.IsEmpty()) return;
    const std::size_t bytes =
        static_cast<std::size_t>(area.right - area.left) * sizeof(std::uint32_t);
    for (int y = area.top; y < area.bottom; ++y)
        std::memmove(Row(to, y) + area.left, Row(from, y + sourceRowOffset) + area.left, bytes);
}

void Remember(const Bitmap& to, const Bitmap& from, int y) {
    pair.follower = Known::Of(to);
    pair.leader = Known::Of(from);
    pair.shift = y;
    pair.differ.clear();
    if (y > 0) pair.differ.push_back({0, 0, to.Width(), y});
}

void AddDiffering(const PixelRect& area) {
    if (area.IsEmpty()) return;
    if (!pair.differ.empty() && pair.differ.back().Contains(area)) return;
    if (pair.differ.size() >= maxDiffering) {
        pair = Pair{};
        return;
    }
    pair.differ.push_back(area);
}

// to is from outside differ: to's rows move y down, keeping its top rows as a copy leaves the rows
// above it, and from's rows come in wherever to differed.
void FollowDown(Bitmap& to, const Bitmap& from, int y) {
    RasterCore::MoveRowsDown(to, y);
    CopyArea(to, to, {0, 0, to.Width(), y}, y);
    for (const PixelRect& r : pair.differ)
        CopyArea(to, from, {r.left, r.top + y, r.right, std::min(r.bottom + y, to.Height())}, -y);
    Remember(to, from, y);
}

// from is to moved down by the shift, outside differ: to moves the same and takes the rest.
void CatchUp(Bitmap& to, const Bitmap& from) {
    RasterCore::MoveRowsDown(to, pair.shift);
    for (const PixelRect& r : pair.differ) CopyArea(to, from, r, 0);
    Remember(to, from, 0);
}

}  // namespace

bool IsWholeCopy(const Bitmap& to, const Bitmap& from, int x, int y, int width, int height,
                 int sourceX, int sourceY, int sourceWidth, int sourceHeight, std::uint32_t rop) {
    return rop == srcCopy && &to != &from && to.Width() == from.Width() &&
           to.Height() == from.Height() && x == 0 && sourceX == 0 && sourceY == 0 &&
           width == from.Width() && height == from.Height() && sourceWidth == width &&
           sourceHeight == height && y >= 0 && y < to.Height();
}

bool ScrollCopy(Bitmap& to, const Bitmap& from, int y) {
    std::lock_guard lock(pairMutex);
    const bool alike = pair.shift == 0 && ((pair.follower.Is(to) && pair.leader.Is(from)) ||
                                           (pair.follower.Is(from) && pair.leader.Is(to)));
    if (alike && 2 * y <= to.Height()) {
        FollowDown(to, from, y);
    } else if (y == 0 && pair.follower.Is(from) && pair.leader.Is(to)) {
        CatchUp(to, from);
    } else {
        return false;
    }
    ++rowMovingCopies;
    return true;
}

void RememberCopy(const Bitmap& to, const Bitmap& from, int y) {
    std::lock_guard lock(pairMutex);
    Remember(to, from, y);
}

void NoteDrawn(const Bitmap& bitmap, const PixelRect& area) {
    std::lock_guard lock(pairMutex);
    if (pair.follower.Is(bitmap)) {
        AddDiffering(area);
    } else if (pair.leader.Is(bitmap)) {
        AddDiffering({area.left, area.top + pair.shift, area.right,
                      std::min(area.bottom + pair.shift, bitmap.Height())});
    }
}

std::uint64_t RowMovingCopyCount() {
    return rowMovingCopies.load();
}

}  // namespace platform
