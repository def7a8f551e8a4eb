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

WindowPixelsLock::~WindowPixelsLock() {
    if (state == nullptr) return;
    state->pixelsMutex.unlock();
    // One present covers every copy made before it runs.
    if (!state->presentPending.exchange(true) && !OnWindowThread(state)) Wake();
}

Bitmap* WindowPixelsLock::Pixels() {
    if (state == nullptr || state->visible.pixels.empty()) return nullptr;
    TakeBackLocked(state);
    return &state->visible;
}

PixelRect WindowPixelsLock::Bounds() const {
    if (state == nullptr || state->visible.pixels.empty()) return {};
    return {0, 0, state->visible.width, state->visible.height};
}

bool WindowPixelsLock::LeaveInMirror(const Bitmap& mirror, const PixelRect& area) {
    if (state == nullptr || state->visible.pixels.empty()) return false;
    WindowState* expected = nullptr;
    if (!leavingWindow.compare_exchange_strong(expected, state) && expected != state) return false;
    if (state->mirror.load() != &mirror || !area.Contains(state->left)) TakeBackLocked(state);
    state->left = area;
    state->mirror = &mirror;
    return true;
}

void TakeBackLocked(WindowState* window) {
    const Bitmap* mirror = window->mirror.load();
    if (mirror == nullptr) return;
    const PixelRect& area = window->left;
    Bitmap& visible = window->visible;
    for (int y = area.top; y < area.bottom; ++y)
        CopyRowPart(Row(visible, y), *mirror, y, area.left, area.right);
    window->left = {};
    window->mirror = nullptr;
}

void ForgetMirrorLocked(WindowState* window) {
    window->left = {};
    window->mirror = nullptr;
    WindowState* self = window;
    leavingWindow.compare_exchange_strong(self, nullptr);
}

void TakeBackFromMirror(const Bitmap* bitmap) {
    WindowState* window = leavingWindow.load();
    if (window == nullptr || bitmap == nullptr || window->mirror.load() != bitmap) return;
    std::lock_guard lock(window->pixelsMutex);
    if (window->mirror.load() == bitmap) TakeBackLocked(window);
}

void CopyShownPixels(const WindowState* window, const PixelArea& area) {
    const Bitmap& visible = window->visible;
    const Bitmap* mirror = window->mirror.load();
    const PixelRect& left = window->left;
    const int width = std::min(area.width, visible.width);
    const int height = std::min(area.height, visible.height);
    for (int y = 0; y < height; ++y) {
        std::uint32_t* out = area.pixels + y * area.pitch;
        if (mirror == nullptr || y < left.top || y >= left.bottom) {
            CopyRowPart(out, visible, y, 0, width);
            continue;
        }
        CopyRowPart(out, visible, y, 0, std::min(left.left, width));
        CopyRowPart(out, *mirror, y, left.left, std::min(left.right, width));
        CopyRowPart(out, visible, y, std::min(left.right, width), width);
    }
}

void CopyShown(const WindowState* window, Bitmap& shown) {
    shown.width = window->visible.width;
    shown.height = window->visible.height;
    shown.pixels.resize(window->visible.pixels.size());
    CopyShownPixels(window, PixelArea{shown.pixels.data(), shown.width, shown.height, shown.width});
}

}  // namespace platform
