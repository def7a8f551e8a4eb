#include "platform/window/window_events.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <wayland-client-core.h>

#include <cstdio>
#include <cstring>

#include "platform/window/gamepad.h"
#include "platform/window/keyboard.h"
#include "platform/window/window_drawing.h"
#include "platform/window/window_keys.h"
#include "platform/window/window_outer_size.h"
#include "platform/window/window_requests.h"
#include "platform/window/window_state.h"

namespace platform {

namespace {

LParam PointParam(WindowState* window, int x, int y) {
    window->present.ToClientPoint(window->sdl, ClientOf(window), x, y);
    return static_cast<LParam>((std::uint32_t(y & 0xFFFF) << 16) | std::uint32_t(x & 0xFFFF));
}

// The error that ended the window's connection to its Wayland compositor; 0 while it stands, or
// where the window is not on Wayland. SDL reports the compositor's end as a quit, like a close.
int CompositorError(const WindowState* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window->sdl, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return 0;
    return wl_display_get_error(info.info.wl.display);
}

void TakeQuit(WindowState* window) {
    // A signal, where SDL handles them; after a close it finds no window.
    if (const int error = CompositorError(window); error != 0) {
        // Nothing can be shown any more: the play ends as a failure, and says why.
        std::fprintf(stderr, "vantorbel: the connection to the Wayland compositor is lost: %s\n",
                     std::strerror(error));
        PostQuitMessage(1);
        return;
    }
    Post(window, wmClose, 0, 0);
}

void TakeWindowEvent(WindowState* window, const SDL_WindowEvent& event) {
    if (event.windowID != window->sdlId) return;
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Post(window, wmClose, 0, 0);
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            // Once shown again, the window's frame is awaited, as after fullscreen.
            window->fullscreen.Hidden();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            ChangeWhole(window);  // the window system has lost what it showed
            window->invalid = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            KeepOwnSize(window);
            ResizeVisible(window);
            window->invalid = true;
            break;
    }
}

void TakeKey(WindowState* window, const SDL_KeyboardEvent& key) {
    const bool down = key.type == SDL_KEYDOWN;
    if (down && TakeDisplayKey(window, key)) return;
    // No window procedure takes key messages: the game polls the key state.
    const int virtualKey = VirtualKeyOfKeycode(key.keysym.sym);
    if (virtualKey != 0) RecordKeyEvent(virtualKey, down);
}

void TakeMouseButton(WindowState* window, const SDL_MouseButtonEvent& button) {
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    std::uint32_t message;
    if (button.button == SDL_BUTTON_LEFT)
        message = !down ? wmLButtonUp : button.clicks == 2 ? wmLButtonDblClk : wmLButtonDown;
    else if (button.button == SDL_BUTTON_RIGHT)
        message = !down ? wmRButtonUp : button.clicks == 2 ? wmRButtonDblClk : wmRButtonDown;
    else
        return;
    Post(window, message, 0, PointParam(window, button.x, button.y));
}

}  // namespace

// Every window-system event becomes a message, an invalidation or a key state here, and only here:
// the game pads' events too.
void TranslateEvent(WindowState* window, const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return TakeQuit(window);
        case SDL_WINDOWEVENT:
            return TakeWindowEvent(window, event.window);
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return TakeKey(window, event.key);
        case SDL_CONTROLLERDEVICEADDED:
            return OpenGamepad(event.cdevice.which);
        case SDL_CONTROLLERDEVICEREMOVED:
            return CloseGamepad(event.cdevice.which);
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            return RecordGamepadButton(event.cbutton.which, event.cbutton.button,
                                       event.type == SDL_CONTROLLERBUTTONDOWN);
        case SDL_CONTROLLERAXISMOTION:
            return RecordGamepadAxis(event.caxis.which, event.caxis.axis, event.caxis.value);
        case SDL_MOUSEMOTION:
            return Post(window, wmMouseMove, 0, PointParam(window, event.motion.x, event.motion.y));
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return TakeMouseButton(window, event.button);
    }
}

}  // namespace platform
