/*
 * Keeps what a window shows in its own bitmap and, while an area is lent, in a mirror bitmap that
 * is current inside that area. Drawing and lending under the lock widen the changed rectangle, and
 * the end of that hold asks for a present. The present then copies each row from whichever bitmap
 * is current. Apart from the locking calls themselves, the methods rely on the caller holding the
 * lock.
 */
#include "platform/display/window_pixels.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

#include "platform/raster/raster_core.h"

namespace platform {

namespace {

// The columns count from the start of the row in both bitmaps, so pixels keep their place.
void CopyRowPart(std::uint32_t* out, const Bitmap& from, int y, int x0, int x1) {
    if (x1 <= x0) return;
    std::memcpy(out + x0, Row(from, y) + x0,
                static_cast<std::size_t>(x1 - x0) * sizeof(std::uint32_t));
}

}  // namespace

WindowPixels::WindowPixels(std::function<void()> wantPresent)
    : wantPresent(std::move(wantPresent)) {
    // Writes into the window's own pixels come through the write scope like any other.
    RasterCore::Share(visible, *this);
}

void WindowPixels::Lock() {
    lock.mutex.lock();
    lock.drawn = false;
}

void WindowPixels::Unlock() {
    // Read before the unlock, since the next holder resets it. Calling wantPresent after the
    // unlock lets it take the lock itself.
    const bool drawn = lock.drawn;
    lock.mutex.unlock();
    // One present covers every copy made before it runs.
    if (drawn) wantPresent();
}

WindowPixelsLock::WindowPixelsLock(WindowPixels* held) : pixels(held) {
    if (pixels != nullptr) pixels->Lock();
}

WindowPixelsLock::~WindowPixelsLock() {
    if (pixels != nullptr) pixels->Unlock();
}

void WindowPixels::Changed(const PixelRect& area) {
    changed = Union(changed, area);
    lock.drawn = true;
}

void WindowPixels::BeforeWrite(const Bitmap& bitmap) {
    if (mirror == &bitmap) TakeBack();
}

void WindowPixels::AfterWrite(const Bitmap& bitmap, const PixelRect&) {
    if (&bitmap == &visible) Changed(Bounds());
}

Bitmap* WindowPixels::Pixels() {
    if (visible.IsEmpty()) return nullptr;
    // Must come before the bitmap is handed out: a later take-back would put the mirror's older
    // pixels over what the caller draws.
    TakeBack();
    return &visible;
}

PixelRect WindowPixels::Bounds() const {
    return WholeArea(visible.Width(), visible.Height());
}

bool WindowPixels::LendTo(Bitmap& to, const PixelRect& area) {
    if (visible.IsEmpty()) return false;
    const PixelRect shown = Intersection(area, Bounds());
    // The mirror must hold every pixel the window would show. With a window 640 wide and a mirror
    // 620 wide, columns 600 to 700 are refused, as 620 to 640 would have no source.
    if (!Intersection(area, WholeArea(to.Width(), to.Height())).Contains(shown)) return false;
    // A new area covering the old one takes over everything the mirror held.
    if (mirror != &to || !shown.Contains(lent)) TakeBack();
    lent = shown;
    mirror = &to;
    Changed(shown);
    return true;
}

void WindowPixels::TakeBack() {
    if (mirror == nullptr) return;
    // LendTo accepted only an area inside both bitmaps, so the rows need no clipping here.
    for (int y = lent.top; y < lent.bottom; ++y)
        CopyRowPart(Row(visible, y), *mirror, y, lent.left, lent.right);
    lent = {};
    mirror = nullptr;
}

void WindowPixels::CopyShownPixels(const PixelArea& area, const PixelRect& part) const {
    const int x0 = std::max(part.left, 0), y0 = std::max(part.top, 0);
    const int x1 = std::min({part.right, area.width, visible.Width()});
    const int y1 = std::min({part.bottom, area.height, visible.Height()});
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* out = area.pixels + y * area.pitch;
        if (mirror == nullptr || y < lent.top || y >= lent.bottom) {
            CopyRowPart(out, visible, y, x0, x1);
            continue;
        }
        // Splits the row into own, lent and own pixels: for columns 0 to 100 with 30 to 60 lent,
        // the spans are 0-30, 30-60 and 60-100. If the lent columns lie wholly to one side,
        // clamping leaves the middle span empty and visible supplies the row.
        const int mirrorFrom = std::clamp(lent.left, x0, x1);
        const int mirrorTo = std::clamp(lent.right, mirrorFrom, x1);
        CopyRowPart(out, visible, y, x0, mirrorFrom);
        CopyRowPart(out, *mirror, y, mirrorFrom, mirrorTo);
        CopyRowPart(out, visible, y, mirrorTo, x1);
    }
}

PixelRect WindowPixels::CopyChangedTo(const PixelArea& surface) {
    // Another surface does not hold what earlier calls copied, so the changed part alone would
    // leave the rest of it stale.
    if (surface != presentedTo) changed = Bounds();
    presentedTo = surface;
    PixelRect part = changed;
    changed = {};
    CopyShownPixels(surface, part);
    // The surface can be smaller than the client area, and the caller sends just what was copied.
    part.right = std::min(part.right, surface.width);
    part.bottom = std::min(part.bottom, surface.height);
    return part;
}

PixelRect WindowPixels::CopyChangedTo(PixelBuffer& picture) {
    const PixelRect bounds = Bounds();
    picture.Resize(bounds.right, bounds.bottom);
    return CopyChangedTo(picture.Area());
}

void WindowPixels::CopyShownTo(PixelBuffer& buffer) {
    CopyPictureTo(buffer);
    changed = {};
    presentedTo = {};
}

void WindowPixels::CopyPictureTo(PixelBuffer& buffer) const {
    buffer.Resize(visible.Width(), visible.Height());
    CopyShownPixels(buffer.Area(), Bounds());
}

void WindowPixels::ChangeWhole() {
    Changed(Bounds());
}

void WindowPixels::Resize(int width, int height) {
    // Replaces the old rectangle instead of joining it, since that one may reach beyond the new
    // size.
    changed = WholeArea(width, height);
    lock.drawn = true;
    if (visible.Width() == width && visible.Height() == height) return;
    // The lent area is in the old size's coordinates, so it comes back before visible is replaced.
    TakeBack();
    Bitmap resized = RasterCore::Make(width, height);
    const int keptWidth = std::min(width, visible.Width());
    for (int y = 0; y < std::min(height, visible.Height()); ++y)
        std::memcpy(Row(resized, y), Row(visible, y), std::size_t(keptWidth) * 4);
    visible = std::move(resized);
}

// Leaves lock.drawn alone, so a hold that does nothing else asks for no present.
void WindowPixels::Forget() {
    lent = {};
    mirror = nullptr;
    visible = Bitmap{};
    changed = {};
    presentedTo = {};
}

}  // namespace platform
