#include "platform/window/window_manager.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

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

}  // namespace

bool WindowManagerRuns(SDL_Window* sdl) {
    Display* display = nullptr;
    Window root = None;
    return !OnX(sdl, display, root) || ManagerNamedOn(display, root);
}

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

}  // namespace platform
