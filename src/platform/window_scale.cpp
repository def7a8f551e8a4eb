#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/display_settings.h"
#include "platform/window_factor.h"
#include "platform/window_state.h"

namespace platform {

namespace {

// A screenshot encodes for tens of milliseconds and the settings file is synced to disk: both run
// on short-lived threads of their own, so that the window thread presents on time meanwhile. Never
// freed: a writer may still run while the process exits.
struct BackgroundWrites {
    std::mutex mutex;
    std::condition_variable finished;
    int running = 0;
};
BackgroundWrites& writes = *new BackgroundWrites;

// How long the window's end waits for writes still running: well within the close's answer.
constexpr std::chrono::milliseconds finishWait{100};

}  // namespace

void RunInBackground(std::function<void()> work) {
    {
        std::lock_guard lock(writes.mutex);
        ++writes.running;
    }
    std::thread([work = std::move(work)] {
        work();
        {
            std::lock_guard lock(writes.mutex);
            --writes.running;
        }
        writes.finished.notify_all();
    }).detach();
}

namespace {

int LargestFactor(const WindowState* window) {
    const ClientSize client = ClientSizeAtOne(window);
    const int display = SDL_GetWindowDisplayIndex(window->sdl);
    SDL_Rect usable{};
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0)
        return window->scale.factor;
    const Frame& frame = window->frame;
    return LargestWindowFactor(client.width, client.height, frame.left + frame.right,
                               frame.top + frame.bottom, usable.w, usable.h);
}

// The window grows or shrinks to the right and down: its top-left corner stays.
void SetFactor(WindowState* window, int factor) {
    const ClientSize client = ClientSizeAtOne(window);
    int x = 0, y = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    window->scale.factor = factor;
    SizeClient(window, client.width, client.height);
    int movedX = 0, movedY = 0;
    SDL_GetWindowPosition(window->sdl, &movedX, &movedY);
    if (movedX != x || movedY != y) SDL_SetWindowPosition(window->sdl, x, y);
    ResizeVisible(window);
    window->invalid = true;
}

void StepFactor(WindowState* window, int step) {
    if (window->fullscreen) return;
    const int factor = StepWindowFactor(window->scale.factor, step, LargestFactor(window));
    if (factor == window->scale.factor) return;
    SetFactor(window, factor);
    KeepDisplayChoice(window);
}

}  // namespace

bool TakeDisplayKey(WindowState* window, const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    const bool control = (key.keysym.mod & KMOD_CTRL) != 0;
    int step = 0;
    if (control && (sym == SDLK_PLUS || sym == SDLK_EQUALS || sym == SDLK_KP_PLUS))
        step = 1;
    else if (control && (sym == SDLK_MINUS || sym == SDLK_KP_MINUS))
        step = -1;
    else if (sym != SDLK_F12)
        return false;
    if (key.repeat != 0) return true;  // a held key counts once
    if (step != 0)
        StepFactor(window, step);
    else
        TakeScreenshot(window);
    return true;
}

ClientSize ClientSizeAtOne(const WindowState* window) {
    if (window->scale.factor > 1) return window->scale.client;
    if (window->fullscreen) return {window->windowed.w, window->windowed.h};
    ClientSize client;
    SDL_GetWindowSize(window->sdl, &client.width, &client.height);
    return client;
}

void SizeClient(WindowState* window, int width, int height) {
    const int factor = window->scale.factor;
    window->scale.client = {width, height};
    SDL_SetWindowSize(window->sdl, width * factor, height * factor);
}

bool ShowsEnlarged(const WindowState* window) {
    return window->fullscreen || window->scale.factor > 1;
}

WholeScale ShownPlacement(const WindowState* window, int areaWidth, int areaHeight) {
    if (!window->fullscreen) return WholeScale{window->scale.factor, 0, 0};
    const ClientSize client = ClientSizeAtOne(window);
    WholeScale placement = FitWholeScale(client.width, client.height, areaWidth, areaHeight);
    // What play draws is centred, the rest of the client area (black in play) beside it.
    const int playfield = window->scale.playfieldWidth;
    if (playfield > 0 && playfield < client.width)
        placement.left = (areaWidth - playfield * placement.factor) / 2;
    return placement;
}

bool FinishDisplayWrites() {
    std::unique_lock lock(writes.mutex);
    return writes.finished.wait_for(lock, finishWait, [] { return writes.running == 0; });
}

void SetWindowPlayfield(WindowHandle window, int width) {
    RunOnWindowThread(window, [window, width] {
        window->scale.playfieldWidth = width;
        window->invalid = true;
        return LResult(0);
    });
}

void RestoreDisplayChoice(WindowHandle window) {
    const DisplayChoice choice = LoadDisplaySettings(DisplaySettingsPath());
    RunOnWindowThread(window, [window, choice] {
        window->scale.kept = choice;
        const int factor = StepWindowFactor(choice.windowFactor, 0, LargestFactor(window));
        if (factor != window->scale.factor && !window->fullscreen) SetFactor(window, factor);
        if (choice.fullscreen && !window->fullscreen) RestoreFullscreenOnceFramed(window);
        return LResult(0);
    });
}

}  // namespace platform
