#include "platform/window/window_scale.h"

#include <SDL.h>

#include <optional>
#include <utility>
#include <vector>

#include "platform/player/display_settings.h"
#include "platform/window/window_drawing.h"
#include "platform/window/window_factor.h"
#include "platform/window/window_fullscreen.h"
#include "platform/window/window_outer_size.h"
#include "platform/window/window_presenting.h"
#include "platform/window/window_requests.h"
#include "platform/window/window_state.h"

namespace platform {

namespace {

// Against the display as it is now: SDL may keep a Wayland output's first size after its scale
// changed, where the presenter knows better.
int LargestFactor(WindowState* window) {
    const ClientSize client = ClientOf(window);
    const int display = SDL_GetWindowDisplayIndex(window->sdl);
    SDL_Rect usable{};
    if (display < 0) return window->geometry.factor;
    if (const std::optional<PointSize> now = window->present.DisplaySize(display)) {
        usable.w = now->width;
        usable.h = now->height;
    } else if (SDL_GetDisplayUsableBounds(display, &usable) != 0) {
        return window->geometry.factor;
    }
    const Frame& frame = window->geometry.frame;
    return LargestWindowFactor(client.width, client.height, frame.left + frame.right,
                               frame.top + frame.bottom, usable.w, usable.h);
}

// The window's least and greatest size, both that size, in an order SDL accepts (never a least
// above the greatest).
void LimitSize(SDL_Window* sdl, int width, int height) {
    SDL_SetWindowMinimumSize(sdl, 1, 1);
    SDL_SetWindowMaximumSize(sdl, width, height);
    SDL_SetWindowMinimumSize(sdl, width, height);
}

// SDL tells a Wayland compositor a window's size limits only when they change, and only once it
// has a toplevel, which showing it makes; the compositor takes them at the first picture.
void ShowKeepingSize(WindowState* window) {
    SDL_ShowWindow(window->sdl);
    window->limitsSize = true;
    int width = 0, height = 0;
    SDL_GetWindowSize(window->sdl, &width, &height);
    LimitSize(window->sdl, width, height);
}

// The window grows or shrinks to the right and down: its top-left corner stays. A Wayland window
// cannot move itself, and grown where it stands it may reach past the output: it is shown anew,
// and the compositor places it whole.
void SetFactor(WindowState* window, int factor) {
    const ClientSize client = ClientOf(window);
    int x = 0, y = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    window->geometry.factor = factor;
    SizeClient(window, client.width, client.height);
    if (window->limitsSize) {
        SDL_HideWindow(window->sdl);
        ShowKeepingSize(window);
    } else {
        int movedX = 0, movedY = 0;
        SDL_GetWindowPosition(window->sdl, &movedX, &movedY);
        if (movedX != x || movedY != y) SDL_SetWindowPosition(window->sdl, x, y);
    }
    ResizeVisible(window, client);
    window->invalid = true;
}

}  // namespace

void StepFactor(WindowState* window, int step) {
    if (window->fullscreen.IsOn()) return;
    const int factor = StepWindowFactor(window->geometry.factor, step, LargestFactor(window));
    if (factor == window->geometry.factor) return;
    SetFactor(window, factor);
    KeepDisplayChoice(window);
}

// A Wayland window's first picture is the size it was first drawn at, and the compositor places
// it by that: enlarged before that, it would be placed by its size at 1 and reach past the output.
// Enlarged after it, it is shown anew and placed whole.
void TakeFactorOnceShown(WindowState* window) {
    const int factor = std::exchange(window->factorOnceShown, 0);
    if (factor != 0 && factor != window->geometry.factor && !window->fullscreen.IsOn())
        SetFactor(window, factor);
}

// The window in its new pixels, at the factor kept as a start would take it on the display as it
// is now, kept for the next run as before.
void FollowRescale(WindowState* window) {
    if (!window->present.TakeRescaled(window->sdl)) return;
    if (!window->hiddenUntilRestored && window->factorOnceShown == 0 &&
        !window->fullscreen.IsOn()) {
        const int factor = FittingWindowFactor(window->kept.windowFactor, LargestFactor(window));
        if (factor != window->geometry.factor) return SetFactor(window, factor);
    }
    ChoosePresenter(window);
    window->invalid = true;
}

void SwitchScaling(WindowState* window) {
    window->scaling = window->scaling == Scaling::sharp ? Scaling::whole : Scaling::sharp;
    ChoosePresenter(window);
    ChangeWhole(window);  // nothing else changed that a present would draw
    window->invalid = true;
}

void KeepDisplayChoice(WindowState* window) {
    const DisplayChoice choice{window->geometry.factor, window->fullscreen.IsOn(), window->scaling};
    if (choice == window->kept) return;
    window->kept = choice;
    SaveDisplayChoiceInBackground(choice);
}

void SizeClient(WindowState* window, int width, int height) {
    const int factor = window->geometry.factor;
    if (window->limitsSize) LimitSize(window->sdl, width * factor, height * factor);
    SDL_SetWindowSize(window->sdl, width * factor, height * factor);
}

ShownLayout LayoutOf(WindowState* window) {
    const WindowGeometry& geometry = window->geometry;
    const ClientSize client = ClientOf(window);
    int pointWidth = 0, pointHeight = 0;
    SDL_GetWindowSize(window->sdl, &pointWidth, &pointHeight);
    // SDL's renderer scales by whole factors alone (presenter_texture.cpp).
    const bool sharp = window->scaling == Scaling::sharp && !window->present.DrawsThroughRenderer();
    return ShownLayout{.factor = geometry.factor,
                       .fullscreen = window->fullscreen.IsOn(),
                       .keepsOwnSize = window->limitsSize,
                       .clientWidth = client.width,
                       .clientHeight = client.height,
                       .playfieldWidth = geometry.playfieldWidth,
                       .playfieldHeight = geometry.playfieldHeight,
                       .pointWidth = pointWidth,
                       .pointHeight = pointHeight,
                       .sharp = sharp};
}

void SetWindowPlayfield(WindowHandle window, int width, int height) {
    RunOnWindowThread(window, [window, width, height] {
        window->geometry.playfieldWidth = width;
        window->geometry.playfieldHeight = height;
        ChoosePresenter(window);
        window->invalid = true;
        return LResult(0);
    });
}

void RestoreDisplayChoice(WindowHandle window) {
    const DisplayChoice choice = LoadDisplaySettings(DisplaySettingsPath());
    RunOnWindowThread(window, [window, choice] {
        window->kept = choice;
        if (choice.scaling != window->scaling) SwitchScaling(window);
        const int factor = FittingWindowFactor(choice.windowFactor, LargestFactor(window));
        const bool fullscreen = window->fullscreen.IsOn();
        if (factor != window->geometry.factor && !fullscreen) {
            if (window->hiddenUntilRestored)
                window->factorOnceShown = factor;
            else
                SetFactor(window, factor);
        }
        if (choice.fullscreen && !fullscreen) RestoreFullscreenOnceFramed(window);
        if (std::exchange(window->hiddenUntilRestored, false)) ShowKeepingSize(window);
        return LResult(0);
    });
}

}  // namespace platform
