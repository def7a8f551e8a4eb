/*
 * Tracks where each client pixel currently lives: in visible, in a mirror bitmap for one area, or
 * already in the window surface. LeaveInMirror records such an area without copying it, the
 * take-back functions copy pixels back before the mirror is read or written, and CopyShownPixels
 * joins the stores into one picture. Functions ending in Locked expect the caller to hold
 * pixelsMutex; the mirror pointer and the surface flag are also read without it, as a quick first
 * check.
 */
#include "platform/window_pixels.h"

#include <algorithm>
#include <cstring>

#include "platform/window_state.h"

namespace platform {

namespace {

// The one window that leaves pixels in a mirror; lets a writer of any other bitmap pass with one
// load.
std::atomic<WindowState*> leavingWindow{nullptr};

void CopyRowPart(std::uint32_t* out, const Bitmap& from, int y, int x0, int x1) {
    if (x1 <= x0) return;
    std::memcpy(out + x0, Row(from, y) + x0,
                static_cast<std::size_t>(x1 - x0) * sizeof(std::uint32_t));
}

}  // namespace

WindowPixelsLock::WindowPixelsLock(WindowHandle window) : state(Resolve(window)) {
    if (state != nullptr) state->pixelsMutex.lock();
}

// Even a hold that only read asks for a present. The exchange lets just the first of several
// holders wake the window thread, and the mutex is released before that.
WindowPixelsLock::~WindowPixelsLock() {
    if (state == nullptr) return;
    state->pixelsMutex.unlock();
    // One present covers every copy made before it runs.
    if (!state->presentPending.exchange(true) && !OnWindowThread(state)) Wake();
}

// The caller may write anywhere, so the whole area returns to visible and counts as changed; use
// the pointer only while this lock lives.
Bitmap* WindowPixelsLock::Pixels() {
    if (state == nullptr || state->visible.pixels.empty()) return nullptr;
    TakeBackLocked(state);
    state->changed = Bounds();
    return &state->visible;
}

PixelRect WindowPixelsLock::Bounds() const {
    if (state == nullptr || state->visible.pixels.empty()) return {};
    return WholeArea(state->visible.width, state->visible.height);
}

PixelArea WindowPixelsLock::Surface() const {
    return state != nullptr && !state->visible.pixels.empty() ? state->surface : PixelArea{};
}

bool WindowPixelsLock::LeaveInMirror(Bitmap& mirror, const PixelRect& area, bool onSurface) {
    if (state == nullptr || state->visible.pixels.empty()) return false;
    WindowState* expected = nullptr;
    // The slot is claimed when free and kept when already this window's; a second window gets
    // false with nothing recorded.
    if (!leavingWindow.compare_exchange_strong(expected, state) && expected != state) return false;
    // A new area covering the old one holds everything the mirror left anywhere.
    if (state->mirror.load() != &mirror || !area.Contains(state->left)) TakeBackLocked(state);
    state->left = area;
    state->mirror = &mirror;
    state->leftInSurface = onSurface;
    // Pixels already on the surface need no copy at the next present, so they are counted apart;
    // DropSurfaceLocked adds them to changed when that surface goes.
    PixelRect& sent = onSurface ? state->drawnOnSurface : state->changed;
    sent = Union(sent, area);
    return true;
}

void WindowPixelsLock::TakeBack(const Bitmap* bitmap, bool writing) {
    if (state == nullptr || bitmap == nullptr || state->mirror.load() != bitmap) return;
    if (writing)
        TakeBackLocked(state);
    else
        MirrorFromSurfaceLocked(state);
}

void MirrorFromSurfaceLocked(WindowState* window) {
    if (!window->leftInSurface.exchange(false)) return;
    Bitmap& mirror = *window->mirror.load();
    const PixelRect& area = window->left;
    const PixelArea& surface = window->surface;
    for (int y = area.top; y < area.bottom; ++y)
        std::memcpy(Row(mirror, y) + area.left, surface.pixels + y * surface.pitch + area.left,
                    static_cast<std::size_t>(area.right - area.left) * sizeof(std::uint32_t));
}

void TakeBackLocked(WindowState* window) {
    const Bitmap* mirror = window->mirror.load();
    if (mirror == nullptr) return;
    // The loop below reads the mirror, so pixels still only in the surface must reach it first.
    MirrorFromSurfaceLocked(window);
    const PixelRect& area = window->left;
    Bitmap& visible = window->visible;
    for (int y = area.top; y < area.bottom; ++y)
        CopyRowPart(Row(visible, y), *mirror, y, area.left, area.right);
    window->left = {};
    window->mirror = nullptr;
}

void DropSurfaceLocked(WindowState* window) {
    // Must run before surface is cleared, because it copies from there.
    MirrorFromSurfaceLocked(window);
    window->surface = {};
    window->changed = Union(window->changed, window->drawnOnSurface);
    window->drawnOnSurface = {};
}

void ForgetMirrorLocked(WindowState* window) {
    DropSurfaceLocked(window);
    // Unlike TakeBackLocked, nothing is copied into visible, which keeps its old pixels in that
    // area.
    window->left = {};
    window->mirror = nullptr;
    WindowState* self = window;
    // Frees the slot only if this window holds it; a failed exchange overwrites its first
    // argument, hence the copy in self.
    leavingWindow.compare_exchange_strong(self, nullptr);
}

void TakeBackFromMirror(const Bitmap* bitmap, bool writing) {
    WindowState* window = leavingWindow.load();
    if (window == nullptr || bitmap == nullptr || window->mirror.load() != bitmap) return;
    if (!writing && !window->leftInSurface.load()) return;
    std::lock_guard lock(window->pixelsMutex);
    // Checked again under the lock, since another thread may have taken the area back after the
    // first look.
    if (window->mirror.load() != bitmap) return;
    if (writing)
        TakeBackLocked(window);
    else
        MirrorFromSurfaceLocked(window);
}

void CopyShownPixels(const WindowState* window, const PixelArea& area, const PixelRect& part) {
    // The surface is dropped before a present copies anywhere else.
    const Bitmap& visible = window->visible;
    const Bitmap* mirror = window->mirror.load();
    const PixelRect& left = window->left;
    const int x0 = std::max(part.left, 0), y0 = std::max(part.top, 0);
    const int x1 = std::min({part.right, area.width, visible.width});
    const int y1 = std::min({part.bottom, area.height, visible.height});
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* out = area.pixels + y * area.pitch;
        if (mirror == nullptr || y < left.top || y >= left.bottom) {
            CopyRowPart(out, visible, y, x0, x1);
            continue;
        }
        // With x0 200, x1 640 and an area from 100 to 300, columns 200 to 300 come from the mirror
        // and 300 to 640 from visible; an area outside the range clamps to an empty span and the
        // whole row comes from visible.
        const int mirrorFrom = std::clamp(left.left, x0, x1);
        const int mirrorTo = std::clamp(left.right, mirrorFrom, x1);
        CopyRowPart(out, visible, y, x0, mirrorFrom);
        // Left in the surface, the pixels are where they are going.
        if (!window->leftInSurface.load()) CopyRowPart(out, *mirror, y, mirrorFrom, mirrorTo);
        CopyRowPart(out, visible, y, mirrorTo, x1);
    }
}

void ChangeWhole(WindowState* window) {
    std::lock_guard lock(window->pixelsMutex);
    window->changed = WholeArea(window->visible.width, window->visible.height);
}

void CopyShown(const WindowState* window, Bitmap& shown) {
    shown.width = window->visible.width;
    shown.height = window->visible.height;
    shown.pixels.resize(window->visible.pixels.size());
    // The buffer's address is taken after the resize, which may move it; rows lie end to end, so
    // the pitch is the width.
    CopyShownPixels(window, PixelArea{shown.pixels.data(), shown.width, shown.height, shown.width},
                    WholeArea(shown.width, shown.height));
}

}  // namespace platform
