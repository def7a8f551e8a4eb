// Inside the platform only: the fullscreen switch of one window, as one state. The window is in
// its window, back from fullscreen (or shown again) waiting for its frame, or fullscreen; at most
// one switch is kept for later, the player's or the last run's; and the last switch settles until a
// moment.
#pragma once

#include <chrono>
#include <optional>

namespace platform {

// A window's place and size on the screen.
struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
};

// Window thread only. The window code makes the switches this asks for (window_fullscreen.cpp).
class FullscreenSwitch {
  public:
    using Clock = std::chrono::steady_clock;

    // Whether the window covers its monitor: from the moment a switch to it is being made.
    bool IsOn() const { return shown == Shown::fullscreen; }
    // Where the window returns to, and the client area's place in it meanwhile.
    const WindowPlace& Windowed() const { return windowed; }
    // Whether a switch is kept for later.
    bool Waits() const { return kept != Kept::none; }

    void Enter(const WindowPlace& place) {
        windowed = place;
        shown = Shown::fullscreen;
    }
    // False where the window was not fullscreen.
    bool Leave() {
        if (shown != Shown::fullscreen) return false;
        shown = Shown::unframed;
        return true;
    }
    // A switch was made: further presses are gathered until it settles.
    void Switched(Clock::time_point now, Clock::duration settle) { settled = now + settle; }

    // The player's press: true where the switch is to be made now. A press while the last switch
    // settles is kept for after it instead; presses then cancel out in pairs. From a press on, the
    // player's presses decide: a kept switch of the last run's counts as the player's.
    bool Press(Clock::time_point now) {
        if (kept == Kept::restore) kept = Kept::press;
        if (now >= settled) return true;
        kept = kept == Kept::none ? Kept::press : Kept::none;
        return false;
    }
    // The last run's fullscreen, kept for when the window manager has framed the new window or
    // the wait is over; Framed says it has.
    void RestoreOnceFramed(Clock::time_point now, Clock::duration wait) {
        kept = Kept::restore;
        settled = now + wait;
    }
    void Framed(Clock::time_point now) {
        if (kept == Kept::restore) settled = now;
    }
    // How long until the kept switch is due (zero or less once it is); nothing while none is kept.
    std::optional<Clock::duration> UntilDue(Clock::time_point now) const {
        if (kept == Kept::none) return std::nullopt;
        return settled - now;
    }
    // Takes the kept switch, which is then made: whether it is the player's, which the next run
    // keeps.
    bool TakeKept() {
        const bool pressed = kept == Kept::press;
        kept = Kept::none;
        return pressed;
    }
    // A window manager takes the frame off a hidden window; shown again, its frame is awaited as
    // after fullscreen.
    void Hidden() {
        if (shown == Shown::framed) shown = Shown::unframed;
    }
    // Back from fullscreen or shown again, a window manager reports no frame until it has drawn
    // the window's own again: false while the frame read is still missing, after which frames are
    // followed again.
    bool FollowsFrame(bool frameMissing) {
        if (shown != Shown::unframed) return true;
        if (frameMissing) return false;
        shown = Shown::framed;
        return true;
    }

  private:
    enum class Shown { framed, unframed, fullscreen };
    enum class Kept { none, press, restore };
    Shown shown = Shown::framed;
    Kept kept = Kept::none;
    Clock::time_point settled;
    WindowPlace windowed;
};

struct WindowState;

// window_fullscreen.cpp: switches the window between its window and fullscreen.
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

}  // namespace platform
