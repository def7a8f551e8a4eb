#include "platform/window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/keyboard.h"
#include "platform/raster.h"
#include "platform/window_pixels.h"

namespace platform {

namespace {

// Size a window gets before anyone places it.
constexpr int defaultClientWidth = 640;
constexpr int defaultClientHeight = 480;

using PresentClock = std::chrono::steady_clock;
// No screen shows more pictures than this a second: presents asked for sooner after the last one
// are merged into the next, and drawing back to back stops sharing every frame with the window
// thread. A game frame, tens of milliseconds apart, is still presented at once.
constexpr PresentClock::duration presentInterval = std::chrono::milliseconds(4);
// How long the message loop waits with nothing to do before looking again.
constexpr int idleWaitMs = 500;

// A request from another thread, carried out on the window thread while the sender waits.
struct SentRequest {
    std::function<LResult()> work;
    LResult result = 0;
    bool done = false;
};

}  // namespace

// What a window manager draws around the client area, in pixels.
struct Frame {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const Frame&) const = default;
};

struct WindowState {
    SDL_Window* sdl = nullptr;
    std::uint32_t sdlId = 0;
    std::thread::id owner;
    std::atomic<WindowProc> proc{nullptr};
    std::atomic<std::uint32_t> style{0};
    std::atomic<bool> invalid{false};
    std::atomic<bool> presentPending{false};

    // Window thread only: the outer size asked for (0 until placed) and the frame it was fitted to;
    // the copy of the visible pixels for a surface of another format, and when the last present
    // was made.
    int outerWidth = 0;
    int outerHeight = 0;
    Frame frame;
    Bitmap shown;
    PresentClock::time_point lastPresent;

    // Guards alive, the queues and the caption; done wakes the senders.
    std::mutex queueMutex;
    std::condition_variable done;
    bool alive = true;
    std::deque<Message> posted;
    std::deque<SentRequest*> sent;
    std::string caption;

    // The visible client pixels; held for one copy at a time.
    std::mutex pixelsMutex;
    Bitmap visible;
};

namespace {

// Window states are never freed: a handle kept by another thread stays safe to ask after its
// window is gone, and a window thread still running while the process exits finds them intact.
std::mutex& registryMutex = *new std::mutex;
std::vector<std::unique_ptr<WindowState>>& registry =
    *new std::vector<std::unique_ptr<WindowState>>;

std::atomic<WindowState*> screenWindow{nullptr};
std::atomic<std::uint32_t> wakeEventType{0};

thread_local WindowState* threadWindow = nullptr;
thread_local bool quitPending = false;
thread_local int quitCode = 0;

void Wake() {
    const std::uint32_t type = wakeEventType.load();
    if (type == 0) return;
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

bool OnWindowThread(const WindowState* window) {
    return window->owner == std::this_thread::get_id();
}

// Runs work on the window's thread: directly when called there, otherwise queued while the caller
// waits. 0 when the window is gone before the work could run.
LResult RunOnWindowThread(WindowState* window, std::function<LResult()> work) {
    if (window == nullptr) return 0;
    if (OnWindowThread(window)) {
        {
            std::lock_guard lock(window->queueMutex);
            if (!window->alive) return 0;
        }
        return work();
    }
    SentRequest request{std::move(work)};
    std::unique_lock lock(window->queueMutex);
    if (!window->alive) return 0;
    window->sent.push_back(&request);
    lock.unlock();
    Wake();
    lock.lock();
    window->done.wait(lock, [&] { return request.done; });
    return request.result;
}

void RunSentRequests(WindowState* window) {
    for (;;) {
        SentRequest* request;
        {
            std::lock_guard lock(window->queueMutex);
            if (window->sent.empty()) return;
            request = window->sent.front();
            window->sent.pop_front();
        }
        const LResult result = request->work();
        {
            std::lock_guard lock(window->queueMutex);
            request->result = result;
            request->done = true;
        }
        window->done.notify_all();
    }
}

bool EnsureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
    // Plain surfaces: through OpenGL a present costs several times as much, and the X window is
    // recreated behind our back.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Ctrl+C and SIGTERM end the game the ordinary way instead of arriving as a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    if (wakeEventType.load() == 0) {
        const Uint32 type = SDL_RegisterEvents(1);
        if (type != static_cast<Uint32>(-1)) wakeEventType.store(type);
    }
    return true;
}

void ResizeVisible(WindowState* window) {
    int width = 0, height = 0;
    SDL_GetWindowSize(window->sdl, &width, &height);
    std::lock_guard lock(window->pixelsMutex);
    Bitmap& visible = window->visible;
    if (visible.width == width && visible.height == height) return;
    Bitmap resized{width, height, std::vector<std::uint32_t>(std::size_t(width) * height, 0)};
    const int keptWidth = std::min(width, visible.width);
    for (int y = 0; y < std::min(height, visible.height); ++y)
        std::memcpy(&resized.pixels[std::size_t(y) * width],
                    &visible.pixels[std::size_t(y) * visible.width], std::size_t(keptWidth) * 4);
    visible = std::move(resized);
}

// SDL can only forbid resizing; the minimise and maximise boxes are the window manager's, which
// takes them from the Motif hints on X.
void TellWindowManagerFrameFunctions(WindowState* window, std::uint32_t style) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window->sdl, &info) || info.subsystem != SDL_SYSWM_X11) return;
    enum : unsigned long {
        hintFunctions = 1,
        hintDecorations = 2,
        functionResize = 2,
        functionMove = 4,
        functionMinimize = 8,
        functionMaximize = 16,
        functionClose = 32,
        decorationBorder = 2,
        decorationResizeHandle = 4,
        decorationTitle = 8,
        decorationMenu = 16,
        decorationMinimize = 32,
        decorationMaximize = 64,
    };
    // The property's layout: flags, functions, decorations, input mode, status.
    unsigned long hints[5] = {hintFunctions | hintDecorations, functionMove | functionClose,
                              decorationBorder | decorationTitle | decorationMenu, 0, 0};
    if (style & wsThickFrame) {
        hints[1] |= functionResize;
        hints[2] |= decorationResizeHandle;
    }
    if (style & wsMinimizeBox) {
        hints[1] |= functionMinimize;
        hints[2] |= decorationMinimize;
    }
    if (style & wsMaximizeBox) {
        hints[1] |= functionMaximize;
        hints[2] |= decorationMaximize;
    }
    Display* display = info.info.x11.display;
    const Atom motifHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, info.info.x11.window, motifHints, motifHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
    XFlush(display);
}

Frame ReadFrame(WindowState* window) {
    Frame frame;
    if (SDL_GetWindowBordersSize(window->sdl, &frame.top, &frame.left, &frame.bottom,
                                 &frame.right) != 0)
        frame = Frame{};
    return frame;
}

void FitClientToOuterSize(WindowState* window) {
    const Frame& frame = window->frame;
    SDL_SetWindowSize(window->sdl, std::max(1, window->outerWidth - frame.left - frame.right),
                      std::max(1, window->outerHeight - frame.top - frame.bottom));
    ResizeVisible(window);
    window->invalid = true;
}

// A window manager redraws its frame after a style change in its own time (a fixed frame loses
// its resize handle): the outer size and the frame's corner are kept as placed.
void FollowFrameChange(WindowState* window) {
    if (window->outerWidth == 0) return;
    const Frame frame = ReadFrame(window);
    if (frame == window->frame) return;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    const int cornerX = x - window->frame.left, cornerY = y - window->frame.top;
    window->frame = frame;
    FitClientToOuterSize(window);
    SDL_SetWindowPosition(window->sdl, cornerX + frame.left, cornerY + frame.top);
}

// The visible pixels into the window surface, in its format, over the part both cover.
void CopyToSurface(const Bitmap& pixels, SDL_Surface* surface) {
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
    // Drawing waits for one plain copy at most: straight into a surface of our own format (X11 at
    // depth 24, the dummy driver), else into a copy that is converted after the lock.
    const bool ownFormat = surface->format->format == SDL_PIXELFORMAT_RGB888;
    {
        std::lock_guard lock(window->pixelsMutex);
        if (ownFormat)
            CopyToSurface(window->visible, surface);
        else
            window->shown = window->visible;
    }
    if (!ownFormat) CopyToSurface(window->shown, surface);
    SDL_UpdateWindowSurface(window->sdl);
}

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

LParam PointParam(int x, int y) {
    return static_cast<LParam>((std::uint32_t(y & 0xFFFF) << 16) | std::uint32_t(x & 0xFFFF));
}

void Post(WindowState* window, std::uint32_t message, WParam wParam, LParam lParam) {
    std::lock_guard lock(window->queueMutex);
    if (window->alive) window->posted.push_back({window, message, wParam, lParam});
}

// Every window-system event becomes a message, an invalidation or a key state here, and only here.
void TranslateEvent(WindowState* window, const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:  // a signal, where SDL handles them; after a close it finds no window
            Post(window, wmClose, 0, 0);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != window->sdlId) return;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    Post(window, wmClose, 0, 0);
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    window->invalid = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    ResizeVisible(window);
                    window->invalid = true;
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int virtualKey = VirtualKeyOfKeycode(event.key.keysym.sym);
            if (virtualKey != 0) {
                const bool down = event.type == SDL_KEYDOWN;
                RecordKeyEvent(virtualKey, down);
                Post(window, down ? wmKeyDown : wmKeyUp, WParam(virtualKey), 0);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            Post(window, wmMouseMove, 0, PointParam(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& button = event.button;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            std::uint32_t message;
            if (button.button == SDL_BUTTON_LEFT)
                message = !down                ? wmLButtonUp
                          : button.clicks == 2 ? wmLButtonDblClk
                                               : wmLButtonDown;
            else if (button.button == SDL_BUTTON_RIGHT)
                message = !down                ? wmRButtonUp
                          : button.clicks == 2 ? wmRButtonDblClk
                                               : wmRButtonDown;
            else
                break;
            Post(window, message, 0, PointParam(button.x, button.y));
            break;
        }
    }
}

bool TakePosted(WindowState* window, Message& message) {
    std::lock_guard lock(window->queueMutex);
    if (window->posted.empty()) return false;
    message = window->posted.front();
    window->posted.pop_front();
    return true;
}

WindowState* Resolve(WindowHandle window) {
    return window != nullptr ? window : screenWindow.load();
}

}  // namespace

WindowHandle CreateMainWindow(std::string_view className, std::string_view caption,
                              std::uint32_t style, WindowProc proc) {
    (void)className;  // one kind of window: the class only names it for the game
    if (!EnsureVideo()) return nullptr;
    const std::string title(caption);
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (style & wsThickFrame) flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* sdl =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         defaultClientWidth, defaultClientHeight, flags);
    if (sdl == nullptr) return nullptr;

    auto owned = std::make_unique<WindowState>();
    WindowState* window = owned.get();
    window->sdl = sdl;
    window->sdlId = SDL_GetWindowID(sdl);
    window->owner = std::this_thread::get_id();
    window->proc = proc;
    window->style = style;
    window->caption = title;
    ResizeVisible(window);
    {
        std::lock_guard lock(registryMutex);
        registry.push_back(std::move(owned));
    }
    threadWindow = window;
    quitPending = false;
    if (CallWindowProc(proc, window, wmCreate, 0, 0) == -1) {
        {
            std::lock_guard lock(window->queueMutex);
            window->alive = false;
        }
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
        FollowFrameChange(window);
        if (TakePosted(window, message)) return true;
        const int waitMs = PresentWhenDue(window);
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
        std::lock_guard lock(window->queueMutex);
        if (!window->alive) return 0;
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
        std::lock_guard lock(window->queueMutex);
        if (!window->alive) return;
    }
    CallWindowProc(window->proc.load(), window, wmDestroy, 0, 0);
    {
        std::lock_guard lock(window->queueMutex);
        window->alive = false;
        window->posted.clear();
        for (SentRequest* request : window->sent) request->done = true;  // answered with 0
        window->sent.clear();
    }
    window->done.notify_all();
    {
        std::lock_guard lock(window->pixelsMutex);
        window->visible = Bitmap{};
    }
    window->shown = Bitmap{};
    WindowState* self = window;
    screenWindow.compare_exchange_strong(self, nullptr);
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

LResult SendMessage(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    return RunOnWindowThread(window, [=] {
        return CallWindowProc(window->proc.load(), window, message, wParam, lParam);
    });
}

void PostMessage(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    if (window == nullptr) return;
    Post(window, message, wParam, lParam);
    if (!OnWindowThread(window)) Wake();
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
            std::lock_guard lock(window->queueMutex);
            window->caption = caption;
        }
        SDL_SetWindowTitle(window->sdl, caption.c_str());
        return LResult(0);
    });
}

std::string GetWindowText(WindowHandle window) {
    if (window == nullptr) return {};
    std::lock_guard lock(window->queueMutex);
    return window->caption;
}

std::uint32_t GetWindowStyle(WindowHandle window) {
    return window != nullptr ? window->style.load() : 0;
}

void SetWindowStyle(WindowHandle window, std::uint32_t style) {
    RunOnWindowThread(window, [window, style] {
        window->style = style;
        SDL_SetWindowResizable(window->sdl, (style & wsThickFrame) ? SDL_TRUE : SDL_FALSE);
        TellWindowManagerFrameFunctions(window, style);
        return LResult(0);
    });
}

void SetWindowPos(WindowHandle window, int x, int y, int width, int height, std::uint32_t flags) {
    RunOnWindowThread(window, [=] {
        const Frame frame = ReadFrame(window);
        window->frame = frame;
        if (!(flags & swpNoSize) && width > 0 && height > 0) {
            window->outerWidth = width;
            window->outerHeight = height;
            FitClientToOuterSize(window);
        }
        if (!(flags & swpNoMove)) SDL_SetWindowPosition(window->sdl, x + frame.left, y + frame.top);
        SDL_RaiseWindow(window->sdl);
        return LResult(0);
    });
}

int ClientWidth(WindowHandle window) {
    if (window == nullptr) return 0;
    std::lock_guard lock(window->pixelsMutex);
    return window->visible.width;
}

int ClientHeight(WindowHandle window) {
    if (window == nullptr) return 0;
    std::lock_guard lock(window->pixelsMutex);
    return window->visible.height;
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

WindowPixelsLock::WindowPixelsLock(WindowHandle window) : window_(Resolve(window)) {
    if (window_ == nullptr) return;
    window_->pixelsMutex.lock();
    if (!window_->visible.pixels.empty()) pixels_ = &window_->visible;
}

WindowPixelsLock::~WindowPixelsLock() {
    if (window_ == nullptr) return;
    window_->pixelsMutex.unlock();
    // One present covers every copy made before it runs.
    if (!window_->presentPending.exchange(true) && !OnWindowThread(window_)) Wake();
}

}  // namespace platform
