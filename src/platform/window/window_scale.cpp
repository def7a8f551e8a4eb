#include <SDL.h>

#include <utility>
#include <vector>

#include "platform/display/display_settings.h"
#include "platform/display/window_factor.h"
#include "platform/window/window_state.h"

namespace platform {

namespace {

int LargestFactor(const WindowState* window) {
    const ClientSize client = window->geometry.client;
    const int display = SDL_GetWindowDisplayIndex(window->sdl);
    SDL_Rect usable{};
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0)
        return window->geometry.factor;
    const Frame& frame = window->geometry.frame;
    return LargestWindowFactor(client.width, client.height, frame.left + frame.right,
                               frame.top + frame.bottom, usable.w, usable.h);
}

// The window grows or shrinks to the right and down: its top-left corner stays.
void SetFactor(WindowState* window, int factor) {
    const ClientSize client = window->geometry.client;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    window->geometry.factor = factor;
    SizeClient(window, client.width, client.height);
    int movedX = 0, movedY = 0;
    SDL_GetWindowPosition(window->sdl, &movedX, &movedY);
    if (movedX != x || movedY != y) SDL_SetWindowPosition(window->sdl, x, y);
    ResizeVisible(window);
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

void KeepDisplayChoice(WindowState* window) {
    const DisplayChoice choice{window->geometry.factor, window->fullscreen.IsOn()};
    if (choice == window->kept) return;
    window->kept = choice;
    SaveDisplayChoiceInBackground(choice);
}

void SizeClient(WindowState* window, int width, int height) {
    const int factor = window->geometry.factor;
    window->geometry.client = {width, height};
    SDL_SetWindowSize(window->sdl, width * factor, height * factor);
}

ShownLayout LayoutOf(const WindowState* window) {
    const WindowGeometry& geometry = window->geometry;
    return ShownLayout{geometry.factor, window->fullscreen.IsOn(), geometry.client.width,
                       geometry.client.height, geometry.playfieldWidth};
}

void SetWindowPlayfield(WindowHandle window, int width) {
    RunOnWindowThread(window, [window, width] {
        window->geometry.playfieldWidth = width;
        ChoosePresenter(window);
        window->invalid = true;
        return LResult(0);
    });
}

void RestoreDisplayChoice(WindowHandle window) {
    const DisplayChoice choice = LoadDisplaySettings(DisplaySettingsPath());
    RunOnWindowThread(window, [window, choice] {
        window->kept = choice;
        const int factor = StepWindowFactor(choice.windowFactor, 0, LargestFactor(window));
        const bool fullscreen = window->fullscreen.IsOn();
        if (factor != window->geometry.factor && !fullscreen) SetFactor(window, factor);
        if (choice.fullscreen && !fullscreen) RestoreFullscreenOnceFramed(window);
        return LResult(0);
    });
}

}  // namespace platform
