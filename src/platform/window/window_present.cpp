#include "platform/window/window_present.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window/messagebox.h"
#include "platform/window/window_outer_size.h"
#include "platform/window/window_scale.h"
#include "platform/window/window_state.h"

namespace platform {

namespace {

// No screen shows more pictures than this a second: presents asked for sooner after the last one
// are merged into the next, and drawing back to back stops sharing every frame with the window
// thread. A game frame, tens of milliseconds apart, is still presented at once.
constexpr PresentClock::duration presentInterval = std::chrono::milliseconds(4);
// How long the message loop waits with nothing to do before looking again.
constexpr int idleWaitMs = 500;
constexpr std::string_view failureCaption = "エラー";

// Said once, plainly: without it the window would only stay black.
void TellWhereCannotPresent(WindowState* window) {
    if (const std::optional<std::string> why = window->present.presenter->TakeFailure())
        ShowErrorBox(window, "The game window cannot show its picture: " + *why, failureCaption);
}

// Chosen for testing, or for a machine where the renderer serves better: every window then draws
// through SDL's renderer.
bool TextureChosen() {
    const char* chosen = std::getenv("VANTORBEL_PRESENTER");
    return chosen != nullptr && std::string_view(chosen) == "texture";
}

bool TakesOurPixels(const SDL_Surface* surface) {
    return !SDL_MUSTLOCK(surface) && surface->format->format == SDL_PIXELFORMAT_RGB888;
}

// Only this thread touches the window surface, and only in a present: fetched anew, written, sent.
// SDL makes a new one after a resize, whoever made it.
void Present(WindowState* window) {
    PresentTarget target{&window->present.pixels, window->sdl, nullptr, LayoutOf(window)};
    if (window->present.drawsOn == PresentPipeline::DrawsOn::windowSurface) {
        target.surface = SDL_GetWindowSurface(window->sdl);
        if (target.surface == nullptr) return;
        if (TakesOurPixels(target.surface) != window->present.surfaceTakesOurs) {
            window->present.surfaceTakesOurs = !window->present.surfaceTakesOurs;
            ChoosePresenter(window);
        }
    }
    window->present.presenter->Present(target);
    if (window->present.presenter->TakeStaysDue()) window->present.pixels.AskForPresent();
    TellWhereCannotPresent(window);
    TakeFactorOnceShown(window);
}

// For a new window. A presenter made on the way is kept.
void DecideWhatItDrawsOn(WindowState* window) {
    using DrawsOn = PresentPipeline::DrawsOn;
    if (TextureChosen()) {
        window->present.drawsOn = DrawsOn::renderer;
    } else if ((window->present.presenter = MakeWaylandPresenter(window->sdl)) != nullptr) {
        window->present.drawsOn = DrawsOn::waylandBuffers;
        window->present.madeBy = MakeWaylandPresenter;
    } else if (const SDL_Surface* surface = SDL_GetWindowSurface(window->sdl)) {
        window->present.drawsOn = DrawsOn::windowSurface;
        window->present.surfaceTakesOurs = TakesOurPixels(surface);
    } else {
        window->present.drawsOn = DrawsOn::renderer;
    }
}

}  // namespace

// Presents what was drawn once presentInterval has passed since the last present. Returns how long
// the message loop may wait for events before it must come back for a present still due.
int PresentWhenDue(WindowState* window) {
    if (!window->present.pixels.PresentDue()) return idleWaitMs;
    const PresentClock::time_point now = PresentClock::now();
    const PresentClock::time_point due = window->present.lastPresent + presentInterval;
    if (now < due)
        return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(due - now).count());
    // Cleared before the copy: whatever is drawn after it asks for a present of its own.
    window->present.pixels.ClearPresentDue();
    window->present.lastPresent = now;
    Present(window);
    return window->present.pixels.PresentDue()
               ? static_cast<int>(
                     std::chrono::ceil<std::chrono::milliseconds>(presentInterval).count())
               : idleWaitMs;
}

// The one place a presenter is chosen. What the window draws on is decided once, for a new window,
// and kept: on Wayland, buffers of our own (SDL has no window surface there); SDL's renderer where
// it is chosen or SDL can make no surface (see presenter_texture.cpp); otherwise the window
// surface. On the surface a window factor or fullscreen enlarges on the CPU: SDL's renderer, where
// it draws through a software OpenGL, costs several times as much, and SDL cannot tell that from a
// GPU. At 1 the surface's format decides.
void ChoosePresenter(WindowState* window) {
    using DrawsOn = PresentPipeline::DrawsOn;
    if (window->present.madeBy == nullptr) DecideWhatItDrawsOn(window);
    const ShownLayout layout = LayoutOf(window);
    const PresenterMaker maker =
        window->present.drawsOn == DrawsOn::waylandBuffers ? MakeWaylandPresenter
        : window->present.drawsOn == DrawsOn::renderer     ? MakeTexturePresenter
        : layout.Enlarges()                                ? MakeEnlargedPresenter
        : window->present.surfaceTakesOurs                 ? MakeDirectPresenter
                                                           : MakeConvertedPresenter;
    if (maker != window->present.madeBy) {
        window->present.presenter = maker(window->sdl);
        window->present.madeBy = maker;
        TellWhereCannotPresent(window);
    }
    int width = 0, height = 0;
    window->present.presenter->SizeInPixels(window->sdl, width, height);
    window->present.presenter->Place(layout, width, height);
}

void ToClientPoint(WindowState* window, int& x, int& y) {
    // The placement is in the window's pixels, which on a scaled Wayland output are not the
    // points the mouse is told in.
    int width = 0, height = 0, pixelWidth = 0, pixelHeight = 0;
    window->present.presenter->SizeInPoints(window->sdl, width, height);
    window->present.presenter->SizeInPixels(window->sdl, pixelWidth, pixelHeight);
    if (width > 0 && height > 0) {
        x = static_cast<int>(std::int64_t(x) * pixelWidth / width);
        y = static_cast<int>(std::int64_t(y) * pixelHeight / height);
    }
    const ClientSize client = ClientOf(window);
    window->present.presenter->Placement().ToPicture(client.width, client.height, x, y);
}

}  // namespace platform
