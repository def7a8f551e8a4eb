#include <SDL.h>
#include <SDL_syswm.h>

#include <mutex>

#include "platform/whole_scale.h"
#include "platform/window_state.h"

namespace platform {

namespace {

SDL_Rect PlaceOf(SDL_Window* sdl) {
    SDL_Rect place{};
    SDL_GetWindowPosition(sdl, &place.x, &place.y);
    SDL_GetWindowSize(sdl, &place.w, &place.h);
    return place;
}

// Whether the window system made the window as large as SDL now takes it to be. Without a window
// manager, or with one that declines, SDL on X reports the fullscreen size while the X window
// keeps its own.
bool GivenTheSizeAskedFor(SDL_Window* sdl) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes))
        return true;
    int width = 0, height = 0;
    SDL_GetWindowSize(sdl, &width, &height);
    return attributes.width == width && attributes.height == height;
}

WholeScale PlacementOnWindow(const WindowState* window) {
    int width = 0, height = 0;
    SDL_GetWindowSize(window->sdl, &width, &height);
    return ShownPlacement(window, width, height);
}

void EnterFullscreen(WindowState* window) {
    window->windowed = PlaceOf(window->sdl);
    // Set first: the size changes the switch reports belong to fullscreen.
    window->fullscreen = true;
    if (SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0 ||
        !GivenTheSizeAskedFor(window->sdl))
        return LeaveFullscreen(window);
    SDL_ShowCursor(SDL_DISABLE);  // over the game only
    window->invalid = true;
}

}  // namespace

bool IsFullscreenToggle(const SDL_KeyboardEvent& key) {
    if (key.repeat != 0) return false;
    return key.keysym.sym == SDLK_F11 ||
           (key.keysym.sym == SDLK_RETURN && (key.keysym.mod & KMOD_ALT) != 0);
}

void ToggleFullscreen(WindowState* window) {
    if (window->fullscreen)
        LeaveFullscreen(window);
    else
        EnterFullscreen(window);
}

void LeaveFullscreen(WindowState* window) {
    if (!window->fullscreen) return;
    SDL_SetWindowFullscreen(window->sdl, 0);
    window->fullscreen = false;
    window->frameSettling = true;
    SDL_ShowCursor(SDL_ENABLE);
    // A window manager puts the window back where it was; without one, or after a refusal, SDL
    // keeps the fullscreen size.
    const SDL_Rect place = PlaceOf(window->sdl);
    if (place.w != window->windowed.w || place.h != window->windowed.h)
        SDL_SetWindowSize(window->sdl, window->windowed.w, window->windowed.h);
    if (place.x != window->windowed.x || place.y != window->windowed.y)
        SDL_SetWindowPosition(window->sdl, window->windowed.x, window->windowed.y);
    window->invalid = true;
}

void ToClientPoint(const WindowState* window, int& x, int& y) {
    if (!ShowsEnlarged(window)) return;
    const WholeScale placement = PlacementOnWindow(window);
    x = (x - placement.left) / placement.factor;
    y = (y - placement.top) / placement.factor;
}

// Drawing waits for one plain copy, as in the window; the enlargement runs after the lock.
void PresentEnlarged(WindowState* window, SDL_Surface* surface) {
    {
        std::lock_guard lock(window->pixelsMutex);
        CopyShown(window, window->shown);
    }
    const Bitmap& shown = window->shown;
    const WholeScale placement = ShownPlacement(window, surface->w, surface->h);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    if (surface->format->format == SDL_PIXELFORMAT_RGB888) {
        DrawWholeScaled(shown, placement,
                        PixelArea{static_cast<std::uint32_t*>(surface->pixels), surface->w,
                                  surface->h, surface->pitch / 4});
    } else {
        Bitmap& enlarged = window->enlarged;
        enlarged.width = surface->w;
        enlarged.height = surface->h;
        enlarged.pixels.resize(std::size_t(surface->w) * surface->h);
        DrawWholeScaled(shown, placement,
                        PixelArea{enlarged.pixels.data(), surface->w, surface->h, surface->w});
        SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_RGB888, enlarged.pixels.data(),
                          surface->w * 4, surface->format->format, surface->pixels, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

}  // namespace platform
