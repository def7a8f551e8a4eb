#include <SDL.h>

#include <chrono>
#include <limits>
#include <optional>

#include "platform/window/window_fullscreen.h"
#include "platform/window/window_manager.h"
#include "platform/window/window_presenting.h"
#include "platform/window/window_scale.h"
#include "platform/window/window_state.h"

namespace platform {

namespace {

// After a switch, further presses are gathered for this long into at most one more switch: a burst
// of them costs the window thread a switch or two, not one each, and a close waits for one at most.
constexpr PresentClock::duration switchSettle = std::chrono::milliseconds(50);
// How long a fullscreen kept from the last run waits for the window manager to frame the new
// window; a manager that draws no frame lets it wait that long once.
constexpr PresentClock::duration framingWait = std::chrono::milliseconds(500);

WindowPlace PlaceOf(SDL_Window* sdl) {
    WindowPlace place;
    SDL_GetWindowPosition(sdl, &place.x, &place.y);
    SDL_GetWindowSize(sdl, &place.width, &place.height);
    return place;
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

}  // namespace platform
