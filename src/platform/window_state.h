// Inside the platform only: what the window code keeps for one window, and the parts of it that
// work on that state from the files split by job.
#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/raster.h"
#include "platform/whole_scale.h"
#include "platform/window.h"
#include "platform/window_pixels.h"
#include "platform/window_scale.h"

namespace platform {

using PresentClock = std::chrono::steady_clock;

// A request from another thread, carried out on the window thread while the sender waits.
struct SentRequest {
    std::function<LResult()> work;
    LResult result = 0;
    bool done = false;
};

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

    // Window thread only: the outer size asked for (0 until placed) and the frame it was fitted to,
    // and when the last present was made.
    int outerWidth = 0;
    int outerHeight = 0;
    Frame frame;
    PresentClock::time_point lastPresent;

    // Window thread only: whether the window covers its monitor, and the client area's place and
    // size in the window it returns to, which the game keeps seeing meanwhile; and whether the
    // frame is still the fullscreen one after the return.
    bool fullscreen = false;
    SDL_Rect windowed{};
    bool frameSettling = false;
    // Window thread only: the client area as shown, for a present that enlarges or converts it
    // after the lock, and the enlarged picture for a surface of another format.
    PixelBuffer shown;
    PixelBuffer enlarged;
    // Window thread only, where SDL can make no surface for the window: the renderer that presents
    // instead, and the texture it draws from; or that no way worked.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* rendered = nullptr;
    bool cannotPresent = false;

    // Window thread only, the fullscreen toggle: until when the last switch is settling, whether
    // the presses meanwhile ask for one more, and whether that one is the last run's fullscreen
    // waiting for the window to be framed.
    PresentClock::time_point switchSettled;
    bool switchPending = false;
    bool switchRestoring = false;

    // Window thread only: the window's whole factor and what goes with it.
    WindowScale scale;

    // Guards alive, the queues and the caption; done wakes the senders.
    std::mutex queueMutex;
    std::condition_variable done;
    bool alive = true;
    std::deque<Message> posted;
    std::deque<SentRequest*> sent;
    std::string caption;

    // The client pixels, shared between the drawing threads and the window thread (see
    // window_pixels.h).
    WindowPixels pixels{*this};
};

// window.cpp: a null handle stands for the screen, that is the main window.
WindowState* Resolve(WindowHandle window);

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

// window_present.cpp
int PresentWhenDue(WindowState* window);

// window_renderer.cpp: where SDL can make no surface for the window. The choice, made once for a
// new window before anything is set on it (a renderer may replace the X window); whether the
// window's presents go there (it then never fetches a surface); a present there; and the end.
// Where no way works, the player is told once, on stderr and in an error box.
void ChooseRendererWhereNoSurface(WindowState* window);
bool PresentsThroughRenderer(const WindowState* window);
void PresentThroughRenderer(WindowState* window);
void ForgetRenderer(WindowState* window);

// window_pixels.cpp: the next present sends the whole client area.
void ChangeWhole(WindowState* window);

// window_fullscreen.cpp: F11 and Alt+Enter switch between the window and fullscreen. A press
// while the last switch settles is kept for after it; presses then cancel out in pairs.
bool IsFullscreenToggle(const SDL_KeyboardEvent& key);
void ToggleFullscreen(WindowState* window);
// Makes a switch kept for later once it is due. Returns how long the message loop may wait
// before it must come back for one.
int FollowFullscreenToggle(WindowState* window);
// The last run's fullscreen, made once the window manager has framed the new window (the game's
// client area is the framed one) or after a short wait; FollowFraming says it has.
void RestoreFullscreenOnceFramed(WindowState* window);
void FollowFraming(WindowState* window);
// Placing the window returns it from fullscreen first.
void LeaveFullscreen(WindowState* window);
// A window position as a client point: where fullscreen shows the client area enlarged, the
// pixel of the client area under it.
void ToClientPoint(const WindowState* window, int& x, int& y);
void PresentEnlarged(WindowState* window, SDL_Surface* surface);
// The client area as shown, into window->shown, under the lock.
void CopyShown(WindowState* window);

// window_scale.cpp: Ctrl+Plus and Ctrl+Minus step the window's whole factor, F12 takes a
// screenshot; true for a press of theirs, which goes no further.
bool TakeDisplayKey(WindowState* window, const SDL_KeyboardEvent& key);
// After the player's F11 or Alt+Enter: the display choice is kept for the next run.
void KeepDisplayChoice(WindowState* window);
// The client area's size, the game's, whatever the window shows.
ClientSize ClientSizeAtOne(const WindowState* window);
// Sizes the window for a client area of that size at the window's factor.
void SizeClient(WindowState* window, int width, int height);
// Whether a present enlarges the client area (fullscreen, or a factor above 1), and where it
// lands on the window's area of the size given.
bool ShowsEnlarged(const WindowState* window);
WholeScale ShownPlacement(const WindowState* window, int areaWidth, int areaHeight);
// At the window's end: screenshots and settings still being written get a moment to finish.
void FinishDisplayWrites();

// window_events.cpp
void TranslateEvent(WindowState* window, const SDL_Event& event);

}  // namespace platform
