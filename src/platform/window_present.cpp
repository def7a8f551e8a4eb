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

// The client area as shown into a surface of our own format.
void CopyShownToSurface(const WindowState* window, SDL_Surface* surface) {
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    CopyShownPixels(window, PixelArea{static_cast<std::uint32_t*>(surface->pixels), surface->w,
                                      surface->h, surface->pitch / 4});
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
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
    SDL_Surface* surface = SDL_GetWindowSurface(window->sdl);
    if (surface == nullptr) return;
    if (window->fullscreen) {
        PresentEnlarged(window, surface);
        SDL_UpdateWindowSurface(window->sdl);
        return;
    }
    // Drawing waits for one plain copy at most: straight into a surface of our own format (X11 at
    // depth 24, the dummy driver), else into a copy that is converted after the lock.
    const bool ownFormat = surface->format->format == SDL_PIXELFORMAT_RGB888;
    {
        std::lock_guard lock(window->pixelsMutex);
        if (ownFormat)
            CopyShownToSurface(window, surface);
        else
            CopyShown(window, window->shown);
    }
    if (!ownFormat) ConvertToSurface(window->shown, surface);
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
