#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "platform/window_state.h"

namespace platform {

namespace {

// No screen shows more pictures than this a second: presents asked for sooner after the last one
// are merged into the next, and drawing back to back stops sharing every frame with the window
// thread. A game frame, tens of milliseconds apart, is still presented at once.
constexpr PresentClock::duration presentInterval = std::chrono::milliseconds(4);
// How long the message loop waits with nothing to do before looking again.
constexpr int idleWaitMs = 500;

// What was drawn since the last present into a surface of our own format, which keeps the rest:
// the whole where it is not the one presented to last. The part sent on to the window.
PixelRect CopyChangedToSurface(WindowState* window, SDL_Surface* surface) {
    const PixelArea area{static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
                         surface->pitch / 4};
    const PixelArea& last = window->presentedTo;
    if (area.pixels != last.pixels || area.width != last.width || area.height != last.height ||
        area.pitch != last.pitch)
        window->changed = WholeArea(window->visible.width, window->visible.height);
    window->presentedTo = area;
    const PixelRect part = window->changed;
    window->changed = {};
    CopyShownPixels(window, area, part);
    return part;
}

// A picture of our format into a surface of another, over the part both cover.
void ConvertToSurface(const Bitmap& pixels, SDL_Surface* surface) {
    const int width = std::min(surface->w, pixels.width);
    const int height = std::min(surface->h, pixels.height);
    if (width <= 0 || height <= 0) return;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGB888, pixels.pixels.data(), pixels.width * 4,
                      surface->format->format, surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void Present(WindowState* window) {
    // Fetched under the lock, and the surface dropped first where fetching replaces it (at a
    // new size): drawing threads copy into it, and the mirror may leave pixels there.
    std::unique_lock lock(window->pixelsMutex);
    int width = 0, height = 0;
    SDL_GetWindowSize(window->sdl, &width, &height);
    if (ShowsEnlarged(window) || width != window->surface.width || height != window->surface.height)
        DropSurfaceLocked(window);
    // While published, the surface is kept as it is: only fetching it again may free it.
    SDL_Surface* surface =
        window->surface.pixels != nullptr ? window->sdlSurface : SDL_GetWindowSurface(window->sdl);
    window->sdlSurface = surface;
    const bool ownFormat = surface != nullptr && !SDL_MUSTLOCK(surface) &&
                           surface->format->format == SDL_PIXELFORMAT_RGB888;
    if (!ownFormat || ShowsEnlarged(window)) {
        DropSurfaceLocked(window);
        window->presentedTo = {};
    }
    if (surface == nullptr) return;
    if (ShowsEnlarged(window)) {
        lock.unlock();
        PresentEnlarged(window, surface);
        SDL_UpdateWindowSurface(window->sdl);
        return;
    }
    if (ownFormat) {
        PixelRect part = Union(CopyChangedToSurface(window, surface), window->drawnOnSurface);
        part.right = std::min(part.right, surface->w);
        part.bottom = std::min(part.bottom, surface->h);
        window->drawnOnSurface = {};
        window->surface = window->presentedTo;
        if (part.IsEmpty()) return;
        // Still under the lock: nothing is drawn into the surface while it is being sent.
        const SDL_Rect rect{part.left, part.top, part.right - part.left, part.bottom - part.top};
        SDL_UpdateWindowSurfaceRects(window->sdl, &rect, 1);
        return;
    }
    // Drawing waits for one plain copy: the conversion runs after the lock.
    CopyShown(window, window->shown);
    lock.unlock();
    ConvertToSurface(window->shown, surface);
    SDL_UpdateWindowSurface(window->sdl);
}

}  // namespace

// Presents what was drawn once presentInterval has passed since the last present. Returns how long
// the message loop may wait for events before it must come back for a present still due.
int PresentWhenDue(WindowState* window) {
    if (!window->presentPending.load()) return idleWaitMs;
    const PresentClock::time_point now = PresentClock::now();
    const PresentClock::time_point due = window->lastPresent + presentInterval;
    if (now < due)
        return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(due - now).count());
    // Cleared before the copy: whatever is drawn after it asks for a present of its own.
    window->presentPending = false;
    window->lastPresent = now;
    Present(window);
    return idleWaitMs;
}

}  // namespace platform
