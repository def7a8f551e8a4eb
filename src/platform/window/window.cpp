#include "platform/window/window.h"

#include <SDL.h>

#include <stdlib.h>
#include <wayland-client-core.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/display/wayland_scale.h"
#include "platform/player/background_writes.h"
#include "platform/window/gamepad.h"
#include "platform/window/video_driver.h"
#include "platform/window/window_drawing.h"
#include "platform/window/window_events.h"
#include "platform/window/window_fullscreen.h"
#include "platform/window/window_outer_size.h"
#include "platform/window/window_presenting.h"
#include "platform/window/window_requests.h"
#include "platform/window/window_scale.h"
#include "platform/window/window_state.h"

namespace platform {

namespace {

// Size a window gets before anyone places it.
constexpr int defaultClientWidth = 640;
constexpr int defaultClientHeight = 480;

// Window states are never freed: a handle kept by another thread stays safe to ask after its
// window is gone, and a window thread still running while the process exits finds them intact.
std::mutex& registryMutex = *new std::mutex;
std::vector<std::unique_ptr<WindowState>>& registry =
    *new std::vector<std::unique_ptr<WindowState>>;

std::atomic<WindowState*> screenWindow{nullptr};

thread_local WindowState* threadWindow = nullptr;
thread_local bool quitPending = false;
thread_local int quitCode = 0;

// libwayland's messages: dropped, or on stderr as its own handler puts them.
void DropWaylandLog(const char*, va_list) {}
void PrintWaylandLog(const char* format, va_list arguments) {
    std::vfprintf(stderr, format, arguments);
}

// Where no X server and no Wayland compositor answers, SDL falls back on a driver that shows
// nothing, and the game would play unseen for ever. Only the player's SDL_VIDEODRIVER chooses such
// a driver (SDL takes no other then).
bool ShowsOnAScreen() {
    const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (DrawsNowhere(SDL_GetCurrentVideoDriver()) && (chosen == nullptr || *chosen == '\0')) {
        SDL_SetError(
            "no display was found: start the game on an X or Wayland desktop, or give it "
            "one in DISPLAY or WAYLAND_DISPLAY");
        return false;
    }
    return true;
}

bool EnsureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return ShowsOnAScreen();
    // Plain surfaces: through OpenGL a present costs several times as much, and the X window is
    // recreated behind our back.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Ctrl+C and SIGTERM end the game the ordinary way instead of arriving as a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The desktop ties a window to its entry (the dock's icon and name) by its class on X and its
    // app_id on Wayland, which SDL 2 takes from this variable (on Wayland after
    // SDL_VIDEO_WAYLAND_WMCLASS), else from the program's file name. The player's own stays.
    setenv("SDL_VIDEO_X11_WMCLASS", VANTORBEL_APP_ID, 0);
    // Where SDL finds no compositor, libwayland says so on a line of its own ("XDG_RUNTIME_DIR is
    // invalid or not set"), which the game's own word on a missing display says better; whatever
    // it says later reaches stderr as before.
    wl_log_set_handler_client(DropWaylandLog);
    const int failed = SDL_InitSubSystem(SDL_INIT_VIDEO);
    wl_log_set_handler_client(PrintWaylandLog);
    if (failed != 0) return false;
    RegisterWakeEvent();
    return ShowsOnAScreen();
}

// A Wayland compositor decides once, when a window is first shown, whether it tiles it or lets it
// float at a size of its own; a window that keeps one size floats. There the window is shown once
// placed. On X a window manager follows later size limits, and the window is shown at once, as
// it always was. A Wayland window is also made asking for its own pixels where SDL follows their
// scale (wayland_scale.h); the presenter draws them one to one at any output scale.
bool OnWayland() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::string_view(driver) == "wayland";
}

}  // namespace

bool DrawsNowhere(const char* driver) {
    if (driver == nullptr) return false;
    const std::string_view name(driver);
    return name == "offscreen" || name == "dummy" || name == "evdev";
}

WindowState* Resolve(WindowHandle window) {
    return window != nullptr ? window : screenWindow.load();
}

WindowHandle CreateMainWindow(std::string_view className, std::string_view caption,
                              std::uint32_t style, WindowProc proc) {
    (void)className;  // one kind of window: the class only names it for the game
    if (!EnsureVideo()) return nullptr;
    const std::string title(caption);
    const bool hidden = OnWayland();
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (hidden)
        flags = SDL_WINDOW_HIDDEN | (SdlFollowsWaylandScale() ? SDL_WINDOW_ALLOW_HIGHDPI : 0);
    if (style & wsThickFrame) flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* sdl =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         defaultClientWidth, defaultClientHeight, flags);
    if (sdl == nullptr) return nullptr;
    StartGamepads();

    auto owned = std::make_unique<WindowState>();
    WindowState* window = owned.get();
    window->sdl = sdl;
    window->sdlId = SDL_GetWindowID(sdl);
    window->owner = std::this_thread::get_id();
    window->present.Pixels().PresentOn(window->owner);
    window->proc = proc;
    window->style = style;
    window->caption = title;
    window->hiddenUntilRestored = hidden;
    ChoosePresenter(window);
    ResizeVisible(window);
    {
        std::lock_guard lock(registryMutex);
        registry.push_back(std::move(owned));
    }
    threadWindow = window;
    quitPending = false;
    if (CallWindowProc(proc, window, wmCreate, 0, 0) == -1) {
        {
            std::lock_guard lock(window->queue.mutex);
            window->queue.alive = false;
        }
        window->present.DropPresenter();  // a renderer goes before its window
        SDL_DestroyWindow(sdl);
        window->sdl = nullptr;
        threadWindow = nullptr;
        SDL_SetError("the window refused to be created");
        return nullptr;
    }
    WindowState* none = nullptr;
    screenWindow.compare_exchange_strong(none, window);
    // Not every video driver reports an expose for a new window; the first paint must not wait.
    window->invalid = true;
    return window;
}

bool GetMessage(Message& message) {
    WindowState* window = threadWindow;
    for (;;) {
        if (quitPending) {
            quitPending = false;
            message = {nullptr, wmQuit, WParam(quitCode), 0};
            return false;
        }
        if (window == nullptr) return false;
        if (threadWindow != window) {  // destroyed by a sent request
            window = threadWindow;
            continue;
        }
        RunSentRequests(window);
        if (threadWindow != window) continue;
        SDL_Event event;
        while (SDL_PollEvent(&event)) TranslateEvent(window, event);
        FollowRescale(window);
        FollowFrameChange(window);
        const int switchWaitMs = FollowFullscreenToggle(window);
        if (TakePosted(window, message)) return true;
        const int waitMs = std::min(PresentWhenDue(window), switchWaitMs);
        if (window->invalid.exchange(false)) {
            message = {window, wmPaint, 0, 0};
            return true;
        }
        // Senders, posters and presenters push a wake event, so nothing is missed while waiting;
        // the timeout bounds the wait, or ends it when a present falls due.
        if (SDL_WaitEventTimeout(&event, waitMs)) TranslateEvent(window, event);
    }
}

LResult DispatchMessage(const Message& message) {
    WindowState* window = message.window;
    if (window == nullptr) return 0;
    {
        std::lock_guard lock(window->queue.mutex);
        if (!window->queue.alive) return 0;
    }
    return CallWindowProc(window->proc.load(), window, message.message, message.wParam,
                          message.lParam);
}

void DestroyWindow(WindowHandle window) {
    if (window == nullptr) return;
    if (!OnWindowThread(window)) {
        RunOnWindowThread(window, [window] {
            DestroyWindow(window);
            return LResult(0);
        });
        return;
    }
    {
        std::lock_guard lock(window->queue.mutex);
        if (!window->queue.alive) return;
    }
    CallWindowProc(window->proc.load(), window, wmDestroy, 0, 0);
    {
        WindowQueue& queue = window->queue;
        std::lock_guard lock(queue.mutex);
        queue.alive = false;
        queue.posted.clear();
        for (SentRequest* request : queue.sent) request->done = true;  // answered with 0
        queue.sent.clear();
    }
    window->queue.done.notify_all();
    FinishDisplayWrites();
    {
        WindowPixelsLock lock(PixelsOf(window));
        lock->Forget();
    }
    WindowState* self = window;
    screenWindow.compare_exchange_strong(self, nullptr);
    window->present.DropPresenter();  // with its buffers, and a renderer before its window
    SDL_DestroyWindow(window->sdl);
    window->sdl = nullptr;
    if (threadWindow == window) threadWindow = nullptr;
    // Video stays up: other threads may still push wake events until the process ends. The thread
    // is not one of SDL's own, so SDL would never free what it keeps for it.
    SDL_TLSCleanup();
}

void PostQuitMessage(int exitCode) {
    quitPending = true;
    quitCode = exitCode;
}

std::string WindowSystemError() {
    return SDL_GetError();
}

WindowProc SetWindowProc(WindowHandle window, WindowProc proc) {
    return window != nullptr ? window->proc.exchange(proc) : nullptr;
}

WindowProc GetWindowProc(WindowHandle window) {
    return window != nullptr ? window->proc.load() : nullptr;
}

LResult CallWindowProc(WindowProc proc, WindowHandle window, std::uint32_t message, WParam wParam,
                       LParam lParam) {
    if (proc == nullptr) return DefWindowProc(window, message, wParam, lParam);
    return proc(window, message, wParam, lParam);
}

LResult DefWindowProc(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    (void)wParam;
    switch (message) {
        case wmClose:
            DestroyWindow(window);
            return 0;
        case wmSetIcon: {
            const auto* icon = reinterpret_cast<const IconImage*>(lParam);
            if (icon == nullptr || icon->pixels == nullptr || window->sdl == nullptr) return 0;
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
                const_cast<std::uint32_t*>(icon->pixels), icon->width, icon->height, 32,
                icon->width * 4, SDL_PIXELFORMAT_ARGB8888);
            if (surface == nullptr) return 0;
            SDL_SetWindowIcon(window->sdl, surface);
            SDL_FreeSurface(surface);
            return 0;
        }
    }
    return 0;
}

void SetWindowText(WindowHandle window, std::string_view utf8Caption) {
    const std::string caption(utf8Caption);
    RunOnWindowThread(window, [window, &caption] {
        {
            std::lock_guard lock(window->captionMutex);
            window->caption = caption;
        }
        SDL_SetWindowTitle(window->sdl, caption.c_str());
        return LResult(0);
    });
}

std::string GetWindowText(WindowHandle window) {
    if (window == nullptr) return {};
    std::lock_guard lock(window->captionMutex);
    return window->caption;
}

void SetWindowIcon(WindowHandle window, const IconImage& icon) {
    SendMessage(window, wmSetIcon, iconSmall, reinterpret_cast<LParam>(&icon));
}

void InvalidateWindow(WindowHandle window) {
    if (window == nullptr) return;
    window->invalid = true;
    if (!OnWindowThread(window)) Wake();
}

int ScreenWidth() {
    SDL_DisplayMode mode;
    if (!EnsureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
    return mode.w;
}

int ScreenHeight() {
    SDL_DisplayMode mode;
    if (!EnsureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
    return mode.h;
}

}  // namespace platform
