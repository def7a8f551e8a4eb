#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "platform/window_state.h"

namespace platform {

namespace {

// No screen shows more pictures than this a second: presents asked for sooner after the last one
// are merged into the next, and drawing back to back stops sharing every frame with the window
// thread. A game frame, tens of milliseconds apart, is still presented at once.
constexpr PresentClock::duration presentInterval = std::chrono::milliseconds(4);
// How long the message loop waits with nothing to do before looking again.
constexpr int idleWaitMs = 500;

// A picture of our format into a surface of another, over the part both cover.
void ConvertToSurface(const PixelBuffer& picture, SDL_Surface* surface) {
    const int width = std::min(surface->w, picture.width);
    const int height = std::min(surface->h, picture.height);
    if (width <= 0 || height <= 0) return;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGB888, picture.pixels.data(),
                      picture.width * 4, surface->format->format, surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

// Only this thread touches the window surface, and only here: fetched anew, written, sent. SDL
// makes a new one after a resize, whoever made it.
void Present(WindowState* window) {
    if (PresentsThroughRenderer(window)) return PresentThroughRenderer(window);
    SDL_Surface* surface = SDL_GetWindowSurface(window->sdl);
    if (surface == nullptr) return;
    if (ShowsEnlarged(window)) {
        PresentEnlarged(window, surface);
        SDL_UpdateWindowSurface(window->sdl);
        return;
    }
    if (SDL_MUSTLOCK(surface) || surface->format->format != SDL_PIXELFORMAT_RGB888) {
        // Drawing waits for one plain copy: the conversion runs after the lock.
        CopyShown(window);
        ConvertToSurface(window->shown, surface);
        SDL_UpdateWindowSurface(window->sdl);
        return;
    }
    PixelRect part;
    {
        WindowPixelsLock lock(window);
        part = lock->CopyChangedTo(PixelArea{static_cast<std::uint32_t*>(surface->pixels),
                                             surface->w, surface->h, surface->pitch / 4});
    }
    if (part.IsEmpty()) return;
    const SDL_Rect rect{part.left, part.top, part.right - part.left, part.bottom - part.top};
    SDL_UpdateWindowSurfaceRects(window->sdl, &rect, 1);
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
