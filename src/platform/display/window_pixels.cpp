/*
 * Keeps what a window shows, either in the back buffer it shares or in a bitmap of its own, and
 * what of it still has to be presented. A write runs from Lock through BeforeWrite or
 * BeforeShownWrite to AfterWrite, which widens the changed rectangle, and Unlock then asks the
 * window thread for a present. That thread takes the rectangle, which empties it, and notes where
 * the frame went, so that a later present by another route can send the whole.
 */
#include "platform/display/window_pixels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/display/present_wake.h"
#include "platform/raster/raster_core.h"

namespace platform {

WindowPixels::WindowPixels() {
    // Writes into the window's own pixels come through the write scope like any other.
    RasterCore::Share(own, *this);
}

void WindowPixels::Lock() {
    // Not recursive: a thread that holds this lock must not take it again. The flag is reset only
    // once the mutex that guards it is held.
    lock.mutex.lock();
    lock.drawn = false;
}

void WindowPixels::Unlock() {
    // Read before the unlock, since the next holder resets it; the present is asked for
    // afterwards, so the woken thread does not run into this hold.
    const bool drawn = lock.drawn;
    lock.mutex.unlock();
    // One present covers every copy made before it runs.
    if (drawn) AskForPresent();
}

void WindowPixels::PresentOn(std::thread::id thread) {
    presenter = thread;
}

void WindowPixels::AskForPresent() {
    // The exchange gives the earlier value, so of ten draws before one present only the first
    // wakes the window thread. Asked on that thread itself, it just sets the flag.
    if (!presentDue.exchange(true) && std::this_thread::get_id() != presenter) Wake();
}

WindowPixelsLock::WindowPixelsLock(WindowPixels* held) : pixels(held) {
    if (pixels != nullptr) pixels->Lock();
}

WindowPixelsLock::~WindowPixelsLock() {
    if (pixels != nullptr) pixels->Unlock();
}

void WindowPixels::Changed(const PixelRect& area) {
    changed = Union(changed, Intersection(area, Bounds()));
    lock.drawn = true;
}

// A bitmap that left the window still has it as a sharer, and one made later at its address does
// not: the back buffer is known by address and by sharing it.
bool WindowPixels::IsBackBuffer(const Bitmap& bitmap) const {
    return back == &bitmap && RasterCore::Shares(bitmap, *this);
}

void WindowPixels::AdoptBackBuffer(Bitmap& bitmap) {
    // Done while back still points at the old bitmap, as the pixels shown are copied from there.
    GoApart();
    back = &bitmap;
    stores.OtherBackBuffer();
}

void WindowPixels::BeforeWrite(const Bitmap& bitmap) {
    if (!IsBackBuffer(bitmap)) return;
    GoApart();
    LeaveHeld({});
}

void WindowPixels::BeforeShownWrite(const PixelRect& overwritten) {
    LeaveHeld(overwritten);
}

void WindowPixels::LeaveHeld(const PixelRect& overwritten) {
    if (!stores.BeforeWrite(*back, overwritten)) cannotShare = true;
}

void WindowPixels::AfterWrite(const Bitmap& bitmap, const PixelRect& area) {
    if (IsBackBuffer(bitmap)) stores.AfterWrite(area);
    // A write to the window's own bitmap counts as the whole client area, whatever area says; one
    // to the back buffer counts only while the window shows it.
    if (&bitmap == &own)
        Changed(Bounds());
    else if (same && IsBackBuffer(bitmap))
        Changed(area);
}

Bitmap* WindowPixels::Pixels() {
    if (width == 0) return nullptr;
    GoApart();
    return &own;
}

bool WindowPixels::ShowsFrom(const Bitmap& bitmap) const {
    return same && IsBackBuffer(bitmap);
}

bool WindowPixels::ShowInstead(const Bitmap& from, const PixelRect& area) {
    // An area short of the whole client area is refused, as a mix of old and new pixels could not
    // be shown from the back buffer alone.
    if (width == 0 || !IsBackBuffer(from) || !area.Contains(Bounds())) return false;
    if (!same) {
        same = true;
        own = Bitmap{};
        Changed(Bounds());
    }
    return true;
}

void WindowPixels::GoApart() {
    if (!same) return;
    same = false;
    // Sized by the client area as it stands, so Resize has to call this before it sets the new
    // width and height.
    own = RasterCore::Make(width, height);
    for (int y = 0; y < height; ++y)
        std::memcpy(Row(own, y), Row(*back, y), std::size_t(width) * sizeof(std::uint32_t));
}

void WindowPixels::CopyShownPixels(const PixelArea& area, const PixelRect& part) const {
    const int x0 = std::max(part.left, 0), y0 = std::max(part.top, 0);
    const int x1 = std::min({part.right, area.width, width});
    const int y1 = std::min({part.bottom, area.height, height});
    if (x1 <= x0) return;
    const Bitmap& shown = Shown();
    for (int y = y0; y < y1; ++y)
        std::memcpy(area.pixels + y * area.pitch + x0, Row(shown, y) + x0,
                    static_cast<std::size_t>(x1 - x0) * sizeof(std::uint32_t));
}

PixelRect WindowPixels::CopyChangedTo(const PixelArea& surface) {
    // Tested before PresentsElsewhere clears presentedShared. A surface that did not get the last
    // frame lacks its pixels, so it takes the whole.
    if (presentedShared || surface != presentedTo) changed = Bounds();
    presentedTo = surface;
    PresentsElsewhere();
    PixelRect part = std::exchange(changed, PixelRect{});
    CopyShownPixels(surface, part);
    part.right = std::min(part.right, surface.width);
    part.bottom = std::min(part.bottom, surface.height);
    return part;
}

PixelRect WindowPixels::CopyChangedTo(PixelBuffer& picture) {
    picture.Resize(width, height);
    return CopyChangedTo(picture.Area());
}

void WindowPixels::CopyShownTo(PixelBuffer& buffer) {
    CopyPictureTo(buffer);
    changed = {};
    presentedTo = {};
    PresentsElsewhere();
}

PixelRect WindowPixels::TakeChangedShared() {
    if (!presentedShared) changed = Bounds();
    presentedTo = {};
    presentedShared = true;
    return std::exchange(changed, PixelRect{});
}

void WindowPixels::PresentsElsewhere() {
    // Runs once at the switch to another route; stores still held then are dealt with as
    // SharedReleased reports them.
    if (presentedShared) stores.DropFree();
    presentedShared = false;
}

void WindowPixels::SharedHeld() {
    stores.Held(*back);
}

void WindowPixels::SharedReleased(std::uint64_t serial) {
    stores.Released(serial);
    if (!presentedShared) stores.DropFree();  // the last held once frames went elsewhere
}

PixelRect WindowPixels::TakeChanged() {
    presentedTo = {};
    PresentsElsewhere();
    return std::exchange(changed, PixelRect{});
}

PixelView WindowPixels::Picture() {
    // Rows the scroll copy moved round (never the back buffer's in play) are put in order apart.
    if (same && RasterCore::RowStart(*back, 0) != 0) GoApart();
    const Bitmap& shown = Shown();
    if (shown.IsEmpty()) return {};
    // The pitch is the bitmap's, not the window's: an 800 wide window on a 1024 wide back buffer
    // steps 1024 pixels a row.
    return {Row(shown, 0), width, height, shown.Width()};
}

std::optional<SharedPicture> WindowPixels::SharedBackBuffer() {
    if (!same || RasterCore::RowStart(*back, 0) != 0 || cannotShare) return std::nullopt;
    // Moved under the lock of every sharer, as a write would be: the window's is the only one.
    if (RasterCore::SharedMemoryOf(*back) == nullptr &&
        (RasterCore::Sharer(*back, 1) != nullptr || !RasterCore::MoveToSharedMemory(*back))) {
        // Remembered, so that later presents go straight to copying instead of trying the move
        // again.
        cannotShare = true;
        return std::nullopt;
    }
    const SharedMemory* memory = RasterCore::SharedMemoryOf(*back);
    return SharedPicture{
        memory,
        {static_cast<std::uint32_t*>(memory->Address()), width, height, back->Width()},
        back->Height()};
}

void WindowPixels::CopyPictureTo(PixelBuffer& buffer) const {
    buffer.Resize(width, height);
    CopyShownPixels(buffer.Area(), Bounds());
}

void WindowPixels::ChangeWhole() {
    Changed(Bounds());
}

void WindowPixels::Resize(int newWidth, int newHeight) {
    // The back buffer holds a smaller area as it held the whole; a larger one gains black.
    if (newWidth > width || newHeight > height) GoApart();
    width = newWidth;
    height = newHeight;
    // Set rather than widened through Changed, as an old rectangle could reach past a smaller
    // client area.
    changed = Bounds();
    lock.drawn = true;
    if (same || (own.Width() == width && own.Height() == height)) return;
    Bitmap resized = RasterCore::Make(width, height);
    const int keptWidth = std::min(width, own.Width());
    for (int y = 0; y < std::min(height, own.Height()); ++y)
        std::memcpy(Row(resized, y), Row(own, y), std::size_t(keptWidth) * 4);
    own = std::move(resized);
}

void WindowPixels::Forget() {
    // This has to go together with back, since Shown reads back wherever same is true. Width 0
    // then makes Pixels return null until a Resize.
    same = false;
    back = nullptr;
    own = Bitmap{};
    width = height = 0;
    changed = {};
    presentedTo = {};
    presentedShared = false;
}

}  // namespace platform
