#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>
#include <vector>

#include "platform/whole_scale.h"
#include "platform/window_state.h"

namespace platform {

namespace {

// After a switch, further presses are gathered for this long into at most one more switch: a burst
// of them costs the window thread a switch or two, not one each, and a close waits for one at most.
constexpr PresentClock::duration switchSettle = std::chrono::milliseconds(50);
// How long a fullscreen kept from the last run waits for the window manager to frame the new
// window; a manager that draws no frame lets it wait that long once.
constexpr PresentClock::duration framingWait = std::chrono::milliseconds(500);

int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

// A property of 32-bit items (which Xlib hands over as longs); empty where the window or the
// property is missing.
std::vector<unsigned long> ReadProperty(Display* display, Window window, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && actualType == type && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    if (data != nullptr) XFree(data);
    return items;
}

// The X display and root of the window; false where it is not on X.
bool OnX(SDL_Window* sdl, Display*& display, Window& root) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    XWindowAttributes attributes;
    root =
        XGetWindowAttributes(display, info.info.x11.window, &attributes) ? attributes.root : None;
    return true;
}

// Whether a window manager runs on that root: a manager names a window of its own there, which
// names itself back while the manager lives.
bool ManagerNamedOn(Display* display, Window root) {
    if (root == None) return false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    // A manager that ended may leave its window named on the root, gone.
    const XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    const std::vector<unsigned long> named = ReadProperty(display, root, check, XA_WINDOW);
    const bool runs =
        named.size() == 1 && ReadProperty(display, named[0], check, XA_WINDOW) == named;
    XSetErrorHandler(previous);
    return runs;
}

// Whether a window manager runs that makes windows cover their monitor. Without one SDL waits for
// an answer on every request, and nobody would grant it anyway.
bool WindowManagerOffersFullscreen(SDL_Window* sdl) {
    Display* display = nullptr;
    Window root = None;
    if (!OnX(sdl, display, root)) return true;
    if (!ManagerNamedOn(display, root)) return false;
    const Atom supportedAtom = XInternAtom(display, "_NET_SUPPORTED", False);
    const Atom fullscreenAtom = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    const std::vector<unsigned long> supported =
        ReadProperty(display, root, supportedAtom, XA_ATOM);
    return std::ranges::find(supported, fullscreenAtom) != supported.end();
}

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
    if (!WindowManagerOffersFullscreen(window->sdl)) return;  // refused: the window stays as it is
    window->windowed = PlaceOf(window->sdl);
    // Set first: the size changes the switch reports belong to fullscreen.
    window->fullscreen = true;
    if (SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0 ||
        !GivenTheSizeAskedFor(window->sdl))
        return LeaveFullscreen(window);
    SDL_ShowCursor(SDL_DISABLE);  // over the game only
    window->invalid = true;
}

void SwitchFullscreen(WindowState* window) {
    if (window->fullscreen)
        LeaveFullscreen(window);
    else
        EnterFullscreen(window);
    window->switchSettled = PresentClock::now() + switchSettle;
}

}  // namespace

bool WindowManagerRuns(const WindowState* window) {
    Display* display = nullptr;
    Window root = None;
    return !OnX(window->sdl, display, root) || ManagerNamedOn(display, root);
}

bool IsFullscreenToggle(const SDL_KeyboardEvent& key) {
    if (key.repeat != 0) return false;
    return key.keysym.sym == SDLK_F11 ||
           (key.keysym.sym == SDLK_RETURN && (key.keysym.mod & KMOD_ALT) != 0);
}

void ToggleFullscreen(WindowState* window) {
    window->switchRestoring = false;  // the player's press decides from now on
    if (PresentClock::now() < window->switchSettled)
        window->switchPending = !window->switchPending;  // two presses meanwhile cancel out
    else
        SwitchFullscreen(window);
}

int FollowFullscreenToggle(WindowState* window) {
    if (!window->switchPending) return std::numeric_limits<int>::max();
    const PresentClock::time_point now = PresentClock::now();
    if (now < window->switchSettled)
        return static_cast<int>(
            std::chrono::ceil<std::chrono::milliseconds>(window->switchSettled - now).count());
    window->switchPending = false;
    SwitchFullscreen(window);
    // Only the player's presses are kept for the next run.
    if (!std::exchange(window->switchRestoring, false)) KeepDisplayChoice(window);
    return std::numeric_limits<int>::max();
}

void RestoreFullscreenOnceFramed(WindowState* window) {
    window->switchPending = true;
    window->switchRestoring = true;
    window->switchSettled = PresentClock::now() + framingWait;
}

void FollowFraming(WindowState* window) {
    if (window->switchRestoring) window->switchSettled = PresentClock::now();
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
    CopyShown(window);
    const PixelBuffer& shown = window->shown;
    const WholeScale placement = ShownPlacement(window, surface->w, surface->h);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    if (surface->format->format == SDL_PIXELFORMAT_RGB888) {
        DrawWholeScaled(shown, placement,
                        PixelArea{static_cast<std::uint32_t*>(surface->pixels), surface->w,
                                  surface->h, surface->pitch / 4});
    } else {
        PixelBuffer& enlarged = window->enlarged;
        enlarged.Resize(surface->w, surface->h);
        DrawWholeScaled(shown, placement, enlarged.Area());
        SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_RGB888, enlarged.pixels.data(),
                          surface->w * 4, surface->format->format, surface->pixels, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

}  // namespace platform
