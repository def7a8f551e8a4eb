#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/window/window_state.h"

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

WindowPlace PlaceOf(SDL_Window* sdl) {
    WindowPlace place;
    SDL_GetWindowPosition(sdl, &place.x, &place.y);
    SDL_GetWindowSize(sdl, &place.width, &place.height);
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

void EnterFullscreen(WindowState* window) {
    if (!WindowManagerOffersFullscreen(window->sdl)) return;  // refused: the window stays as it is
    // First: the size changes the switch reports belong to fullscreen.
    window->fullscreen.Enter(PlaceOf(window->sdl));
    if (SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0 ||
        !GivenTheSizeAskedFor(window->sdl))
        return LeaveFullscreen(window);
    SDL_ShowCursor(SDL_DISABLE);  // over the game only
    ChoosePresenter(window);
    window->invalid = true;
}

void SwitchFullscreen(WindowState* window) {
    if (window->fullscreen.IsOn())
        LeaveFullscreen(window);
    else
        EnterFullscreen(window);
    window->fullscreen.Switched(PresentClock::now(), switchSettle);
}

}  // namespace

bool WindowManagerRuns(const WindowState* window) {
    Display* display = nullptr;
    Window root = None;
    return !OnX(window->sdl, display, root) || ManagerNamedOn(display, root);
}

void ToggleFullscreen(WindowState* window) {
    if (window->fullscreen.Press(PresentClock::now())) SwitchFullscreen(window);
}

int FollowFullscreenToggle(WindowState* window) {
    const std::optional<PresentClock::duration> untilDue =
        window->fullscreen.UntilDue(PresentClock::now());
    if (!untilDue) return std::numeric_limits<int>::max();
    if (*untilDue > PresentClock::duration::zero())
        return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*untilDue).count());
    const bool pressed = window->fullscreen.TakeKept();
    SwitchFullscreen(window);
    // Only the player's presses are kept for the next run.
    if (pressed) KeepDisplayChoice(window);
    return std::numeric_limits<int>::max();
}

void RestoreFullscreenOnceFramed(WindowState* window) {
    window->fullscreen.RestoreOnceFramed(PresentClock::now(), framingWait);
}

void FollowFraming(WindowState* window) {
    window->fullscreen.Framed(PresentClock::now());
}

void LeaveFullscreen(WindowState* window) {
    if (!window->fullscreen.Leave()) return;
    SDL_SetWindowFullscreen(window->sdl, 0);
    SDL_ShowCursor(SDL_ENABLE);
    // A window manager puts the window back where it was; without one, or after a refusal, SDL
    // keeps the fullscreen size.
    const WindowPlace place = PlaceOf(window->sdl);
    const WindowPlace& windowed = window->fullscreen.Windowed();
    if (place.width != windowed.width || place.height != windowed.height)
        SDL_SetWindowSize(window->sdl, windowed.width, windowed.height);
    if (place.x != windowed.x || place.y != windowed.y)
        SDL_SetWindowPosition(window->sdl, windowed.x, windowed.y);
    ChoosePresenter(window);
    window->invalid = true;
}

void ToClientPoint(const WindowState* window, int& x, int& y) {
    // The placement is in the window's pixels, which on a scaled Wayland output are not the
    // points the mouse is told in.
    int width = 0, height = 0, pixelWidth = 0, pixelHeight = 0;
    window->presenter->SizeInPoints(window->sdl, width, height);
    window->presenter->SizeInPixels(window->sdl, pixelWidth, pixelHeight);
    if (width > 0 && height > 0) {
        x = static_cast<int>(std::int64_t(x) * pixelWidth / width);
        y = static_cast<int>(std::int64_t(y) * pixelHeight / height);
    }
    const WholeScale& placement = window->presenter->Placement();
    x = (x - placement.left) / placement.factor;
    y = (y - placement.top) / placement.factor;
}

}  // namespace platform
