// The window's pixels as the game draws on them, and as the window's own code holds them.
#include "platform/window/window_drawing.h"

#include <cassert>

#include "platform/raster/raster_core.h"
#include "platform/window/window_state.h"

namespace platform {

WindowPixels* PixelsOf(WindowHandle window) {
    WindowState* state = Resolve(window);
    return state != nullptr ? &state->present.Pixels() : nullptr;
}

void ChangeWhole(WindowState* window) {
    WindowPixelsLock lock(PixelsOf(window));
    lock->ChangeWhole();
}

DeviceContext WindowContext(WindowHandle window) {
    return DeviceContext::OfHolder(PixelsOf(window));
}

bool ShowsAllDrawn(WindowHandle window) {
    const WindowPixelsLock lock(PixelsOf(window));
    return lock.Pixels() == nullptr || !lock->HasChanged();
}

void ShareWithWindow(Bitmap& bitmap, WindowHandle window) {
    // Every operation locks each of its pixels' sharers once: a bitmap of two windows would lock
    // them in the order the operation names them, which another could reverse.
    assert(!RasterCore::IsShared(bitmap) && "a bitmap is shared with one window, once");
    WindowPixelsLock lock(PixelsOf(window));
    if (lock.Pixels() == nullptr) return;
    RasterCore::Share(bitmap, *lock.Pixels());
    lock->AdoptBackBuffer(bitmap);
}

}  // namespace platform
