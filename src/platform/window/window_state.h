// Inside the platform only: what the window code keeps for one window, and the parts of it that
// work on that state from the files split by job.
#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/display/presenter.h"
#include "platform/display/window_pixels.h"
#include "platform/player/display_settings.h"
#include "platform/window/window.h"
#include "platform/window/window_drawing.h"
#include "platform/window/window_fullscreen.h"
#include "platform/window/window_geometry.h"
#include "platform/window/window_queue.h"

namespace platform {

using PresentClock = std::chrono::steady_clock;

struct WindowState {
    SDL_Window* sdl = nullptr;
    std::uint32_t sdlId = 0;
    std::thread::id owner;
    std::atomic<WindowProc> proc{nullptr};
    std::atomic<std::uint32_t> style{0};
    std::atomic<bool> invalid{false};
    std::atomic<bool> presentPending{false};

    // Window thread only: when the last present was made; the way frames reach the screen, and
    // what its choice rests on besides the geometry and the fullscreen switch: what the window
    // draws on (decided when it is made) and whether the window surface, as the last present found
    // it, takes the bitmaps' pixels as they are.
    PresentClock::time_point lastPresent;
    std::unique_ptr<Presenter> presenter;
    PresenterMaker presenterMadeBy = nullptr;
    enum class DrawsOn { windowSurface, renderer, waylandBuffers } drawsOn = DrawsOn::windowSurface;
    bool surfaceTakesOurs = true;

    // Window thread only.
    WindowGeometry geometry;
    FullscreenSwitch fullscreen;
    // What the settings file holds, as last read or written.
    DisplayChoice kept;
    // Made hidden, shown once its display choice is restored (see window.cpp), at 1; the factor
    // restored (0 for none) is taken once it has shown a picture (see window_scale.cpp).
    bool hiddenUntilRestored = false;
    int factorOnceShown = 0;
    // Whether its own size is told as its least and greatest (a Wayland compositor floats such a
    // window); SDL tells an X window manager that itself.
    bool limitsSize = false;

    WindowQueue queue;
    std::mutex captionMutex;
    std::string caption;

    // The client pixels, shared between the drawing threads and the window thread (see
    // window_pixels.h); a hold of their lock that changed them asks for a present.
    WindowPixels pixels{[this] { AskForPresent(); }};

    // window_requests.cpp: one present covers every change made before it runs.
    void AskForPresent();
};

// window.cpp: a null handle stands for the screen, that is the main window.
WindowState* Resolve(WindowHandle window);
// Whether SDL's video driver of that name shows nothing on any screen (false for none).
bool DrawsNowhere(const char* driver);

// window_requests.cpp: the cross-thread queues.
void RegisterWakeEvent();
void Wake();
bool OnWindowThread(const WindowState* window);
// Runs work on the window's thread: directly when called there, otherwise queued while the caller
// waits. 0 when the window is gone before the work could run.
LResult RunOnWindowThread(WindowState* window, std::function<LResult()> work);
void RunSentRequests(WindowState* window);
void Post(WindowState* window, std::uint32_t message, WParam wParam, LParam lParam);
bool TakePosted(WindowState* window, Message& message);

// window_frame_hints.cpp
void TellWindowManagerFrameFunctions(WindowState* window, std::uint32_t style);

// window_outer_size.cpp
void ResizeVisible(WindowState* window);
void FollowFrameChange(WindowState* window);
// A window of a fixed size that another program resized is sized back, where no window manager
// keeps its size.
void KeepOwnSize(WindowState* window);

// window_present.cpp: presents due, and the one choice of presenter (presenter.h), made when the
// window is made and again whenever the factor, the client area's size, the playfield, fullscreen
// or the window surface's format changes.
int PresentWhenDue(WindowState* window);
void ChoosePresenter(WindowState* window);

// window_pixels.cpp: the next present sends the whole client area.
void ChangeWhole(WindowState* window);

// window_fullscreen.cpp: switches between the window and fullscreen (see window_fullscreen.h).
void ToggleFullscreen(WindowState* window);
// Makes a switch kept for later once it is due. Returns how long the message loop may wait
// before it must come back for one.
int FollowFullscreenToggle(WindowState* window);
// The last run's fullscreen, made once the window manager has framed the new window (the game's
// client area is the framed one) or after a short wait; FollowFraming says it has.
void RestoreFullscreenOnceFramed(WindowState* window);
void FollowFraming(WindowState* window);
// Whether a window manager runs; on a window system other than X one is taken to.
bool WindowManagerRuns(const WindowState* window);
// Placing the window returns it from fullscreen first.
void LeaveFullscreen(WindowState* window);
// A window position as a client point: where the client area is shown enlarged, the pixel of the
// client area under it, as the presenter places it.
void ToClientPoint(const WindowState* window, int& x, int& y);

// window_keys.cpp: the display keys (F11, Alt+Enter, Ctrl+Plus, Ctrl+Minus, F12); true for a press
// of theirs, which goes no further.
bool TakeDisplayKey(WindowState* window, const SDL_KeyboardEvent& key);

// window_scale.cpp: the window's whole factor one step up or down (not in fullscreen), kept for
// the next run.
void StepFactor(WindowState* window, int step);
// After a present: the factor restored for a window shown at 1, once.
void TakeFactorOnceShown(WindowState* window);
// After the window's scale or its display changed (on Wayland, where the presenter follows it).
void FollowRescale(WindowState* window);
// Sizes the window for a client area of that size at the window's factor.
void SizeClient(WindowState* window, int width, int height);
// How the client area is laid on the window now.
ShownLayout LayoutOf(const WindowState* window);
// After the player's Ctrl+Plus, Ctrl+Minus, F11 or Alt+Enter: the display choice is kept for the
// next run.
void KeepDisplayChoice(WindowState* window);

// window_events.cpp
void TranslateEvent(WindowState* window, const SDL_Event& event);

}  // namespace platform
