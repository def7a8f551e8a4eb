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

    // Window thread only: the outer size asked for (0 until placed) and the frame it was fitted to;
    // the copy of the visible pixels for a surface of another format, and when the last present
    // was made.
    int outerWidth = 0;
    int outerHeight = 0;
    Frame frame;
    Bitmap shown;
    PresentClock::time_point lastPresent;

    // Window thread only: whether the window covers its monitor, and the client area's place and
    // size in the window it returns to, which the game keeps seeing meanwhile; the enlarged
    // picture for a surface of another format; and whether the frame is still the fullscreen one
    // after the return.
    bool fullscreen = false;
    SDL_Rect windowed{};
    Bitmap enlarged;
    bool frameSettling = false;
    WindowScale scale;

    // Guards alive, the queues and the caption; done wakes the senders.
    std::mutex queueMutex;
    std::condition_variable done;
    bool alive = true;
    std::deque<Message> posted;
    std::deque<SentRequest*> sent;
    std::string caption;

    // The visible client pixels; held for one copy at a time. Where left is not empty, the
    // window shows mirror's pixels there instead of visible's (see window_pixels.h), and with
    // leftInSurface the mirror's are in turn the window surface's; both are also published for
    // users of the mirror that check without the lock.
    std::mutex pixelsMutex;
    Bitmap visible;
    PixelRect left;
    std::atomic<Bitmap*> mirror{nullptr};
    std::atomic<bool> leftInSurface{false};
    // What was drawn since the last present: only that goes to the window surface, which keeps the
    // rest. The whole client area after anything that may have cost the surface its pixels.
    PixelRect changed;
    // The window surface as the last present left it, where a plain copy into the window may go
    // straight away (see WindowPixelsLock::Surface), and what was copied there since; empty from
    // before anything may replace the surface until the present after.
    PixelArea surface;
    PixelRect drawnOnSurface;

    // Window thread only: the surface the last present in the window went to, as SDL gave it and
    // as pixels; an enlarged present forgets it.
    SDL_Surface* sdlSurface = nullptr;
    PixelArea presentedTo;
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

// window_pixels.cpp, with pixelsMutex held: part of the client area as the window shows it, into
// area over what both cover; and the pixels left in the mirror copied back into visible.
void CopyShownPixels(const WindowState* window, const PixelArea& area, const PixelRect& part);
// The same into a bitmap of the client area's size.
void CopyShown(const WindowState* window, Bitmap& shown);
void TakeBackLocked(WindowState* window);
// What the mirror left in the surface back into the mirror.
void MirrorFromSurfaceLocked(WindowState* window);
// The surface is not to be drawn into any more, as it may be replaced: what the mirror left there
// goes back into the mirror, and what was drawn there is presented anew.
void DropSurfaceLocked(WindowState* window);
// At the window's end: nothing is left in a mirror any more, and another window may leave some.
void ForgetMirrorLocked(WindowState* window);
// Takes the lock: the next present sends the whole client area.
void ChangeWhole(WindowState* window);

// window_fullscreen.cpp: F11 and Alt+Enter switch between the window and fullscreen.
bool IsFullscreenToggle(const SDL_KeyboardEvent& key);
void ToggleFullscreen(WindowState* window);
// Placing the window returns it from fullscreen first.
void LeaveFullscreen(WindowState* window);
// A window position as a client point: where fullscreen shows the client area enlarged, the
// pixel of the client area under it.
void ToClientPoint(const WindowState* window, int& x, int& y);
void PresentEnlarged(WindowState* window, SDL_Surface* surface);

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
