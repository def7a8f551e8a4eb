#include "platform/window/window_outer_size.h"

#include <SDL.h>

#include <algorithm>

#include "platform/window/window_drawing.h"
#include "platform/window/window_fullscreen.h"
#include "platform/window/window_manager.h"
#include "platform/window/window_presenting.h"
#include "platform/window/window_requests.h"
#include "platform/window/window_scale.h"
#include "platform/window/window_state.h"

namespace platform {

namespace {

Frame ReadFrame(WindowState* window) {
    Frame frame;
    if (SDL_GetWindowBordersSize(window->sdl, &frame.top, &frame.left, &frame.bottom,
                                 &frame.right) != 0)
        frame = Frame{};
    return frame;
}

void FitClientToOuterSize(WindowState* window) {
    const WindowGeometry& geometry = window->geometry;
    const ClientSize client =
        ClientWithin(geometry.outerWidth, geometry.outerHeight, geometry.frame, geometry.least);
    SizeClient(window, client.width, client.height);
    ResizeVisible(window, client);
    window->invalid = true;
}

}  // namespace

ClientSize ClientWithin(int outerWidth, int outerHeight, const Frame& frame, ClientSize least) {
    return {std::max({1, outerWidth - frame.left - frame.right, least.width}),
            std::max({1, outerHeight - frame.top - frame.bottom, least.height})};
}

void ResizeVisible(WindowState* window) {
    ResizeVisible(window, ClientOf(window));
}

// After SDL's call that resized the window, never before: until then the game sees the old size
// with the old pixels.
void ResizeVisible(WindowState* window, ClientSize client) {
    // At 1 in a window the client area is the window, whoever sized it; but for a window that tells
    // its own size as its least and greatest, which a compositor imposing another breaks.
    if (window->geometry.factor == 1 && !window->fullscreen.IsOn() && !window->limitsSize)
        SDL_GetWindowSize(window->sdl, &client.width, &client.height);
    {
        WindowPixelsLock lock(PixelsOf(window));
        lock->Resize(client.width, client.height);
    }
    ChoosePresenter(window);
}

ClientSize ClientOf(WindowState* window) {
    const WindowPixelsLock lock(PixelsOf(window));
    const PixelRect bounds = lock->Bounds();
    return {bounds.right, bounds.bottom};
}

// The window says it keeps one size (its least and greatest are that size), which a window manager
// upholds. Without one, nobody else does: the game's picture would be cropped, or lie beside what
// it never draws, and the next factor would enlarge another program's size.
void KeepOwnSize(WindowState* window) {
    const ClientSize own = ClientOf(window);
    if (own.width == 0 || window->fullscreen.IsOn() || (window->style & wsThickFrame) != 0) return;
    const int factor = window->geometry.factor;
    int width = 0, height = 0;
    SDL_GetWindowSize(window->sdl, &width, &height);
    if (width == own.width * factor && height == own.height * factor) return;
    if (WindowManagerRuns(window->sdl)) return;  // its word on the size goes
    SDL_SetWindowSize(window->sdl, own.width * factor, own.height * factor);
}

// A window manager redraws its frame after a style change in its own time (a fixed frame loses
// its resize handle): the outer size and the frame's corner are kept as placed.
void FollowFrameChange(WindowState* window) {
    Frame& kept = window->geometry.frame;
    // A window manager takes its frame off a hidden window and puts it back, the window where it
    // was, once shown: nothing to follow meanwhile.
    if (window->geometry.outerWidth == 0 || window->fullscreen.IsOn() ||
        (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_HIDDEN) != 0)
        return;
    const Frame frame = ReadFrame(window);
    if (!window->fullscreen.FollowsFrame(frame == Frame{} && !(kept == Frame{}))) return;
    if (frame == kept) return;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    const int cornerX = x - kept.left, cornerY = y - kept.top;
    kept = frame;
    FitClientToOuterSize(window);
    SDL_SetWindowPosition(window->sdl, cornerX + frame.left, cornerY + frame.top);
    FollowFraming(window);
}

void SetWindowPos(WindowHandle window, int x, int y, int width, int height, std::uint32_t flags) {
    RunOnWindowThread(window, [=] {
        LeaveFullscreen(window);
        const Frame frame = ReadFrame(window);
        window->geometry.frame = frame;
        if (!(flags & swpNoSize) && width > 0 && height > 0) {
            window->geometry.outerWidth = width;
            window->geometry.outerHeight = height;
            FitClientToOuterSize(window);
        }
        if (!(flags & swpNoMove)) SDL_SetWindowPosition(window->sdl, x + frame.left, y + frame.top);
        SDL_RaiseWindow(window->sdl);
        return LResult(0);
    });
}

void SetWindowLeastClient(WindowHandle window, int width, int height) {
    RunOnWindowThread(window, [=] {
        window->geometry.least = {width, height};
        return LResult(0);
    });
}

int ClientWidth(WindowHandle window) {
    if (window == nullptr) return 0;
    WindowPixelsLock lock(PixelsOf(window));
    return lock->Bounds().right;
}

int ClientHeight(WindowHandle window) {
    if (window == nullptr) return 0;
    WindowPixelsLock lock(PixelsOf(window));
    return lock->Bounds().bottom;
}

}  // namespace platform
