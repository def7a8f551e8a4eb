#include "platform/window/window_present.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

// No screen shows more pictures than this a second: presents asked for sooner after the last one
// are merged into the next, and drawing back to back stops sharing every frame with the window
// thread. A game frame, tens of milliseconds apart, is still presented at once.
constexpr PresentClock::duration presentInterval = std::chrono::milliseconds(4);
// How long the message loop waits with nothing to do before looking again.
constexpr int idleWaitMs = 500;

// Chosen for testing, or for a machine where the renderer serves better: every window then draws
// through SDL's renderer.
bool TextureChosen() {
    const char* chosen = std::getenv("VANTORBEL_PRESENTER");
    return chosen != nullptr && std::string_view(chosen) == "texture";
}

bool TakesOurPixels(const SDL_Surface* surface) {
    return !SDL_MUSTLOCK(surface) && surface->format->format == SDL_PIXELFORMAT_RGB888;
}

}  // namespace

// Only this thread touches the window surface, and only in a present: fetched anew, written, sent.
// SDL makes a new one after a resize, whoever made it.
void PresentPipeline::Present(SDL_Window* sdl, const LayoutNow& layoutNow) {
    PresentTarget target{&pixels, sdl, nullptr, layoutNow()};
    if (drawsOn == DrawsOn::windowSurface) {
        target.surface = SDL_GetWindowSurface(sdl);
        if (target.surface == nullptr) return;
        if (TakesOurPixels(target.surface) != surfaceTakesOurs) {
            surfaceTakesOurs = !surfaceTakesOurs;
            ChoosePresenter(sdl, layoutNow);
        }
    }
    presenter->Present(target);
    if (presenter->TakeStaysDue()) pixels.AskForPresent();
    shown = true;
}

// For a new window. A presenter made on the way is kept.
void PresentPipeline::DecideWhatItDrawsOn(SDL_Window* sdl) {
    if (TextureChosen()) {
        drawsOn = DrawsOn::renderer;
    } else if ((presenter = MakeWaylandPresenter(sdl)) != nullptr) {
        drawsOn = DrawsOn::waylandBuffers;
        madeBy = MakeWaylandPresenter;
    } else if (const SDL_Surface* surface = SDL_GetWindowSurface(sdl)) {
        drawsOn = DrawsOn::windowSurface;
        surfaceTakesOurs = TakesOurPixels(surface);
    } else {
        drawsOn = DrawsOn::renderer;
    }
}

// Presents what was drawn once presentInterval has passed since the last present. Returns how long
// the message loop may wait for events before it must come back for a present still due.
int PresentPipeline::PresentWhenDue(SDL_Window* sdl, const LayoutNow& layoutNow) {
    if (!pixels.PresentDue()) return idleWaitMs;
    const PresentClock::time_point now = PresentClock::now();
    const PresentClock::time_point due = lastPresent + presentInterval;
    if (now < due)
        return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(due - now).count());
    // Cleared before the copy: whatever is drawn after it asks for a present of its own.
    pixels.ClearPresentDue();
    lastPresent = now;
    Present(sdl, layoutNow);
    return pixels.PresentDue()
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
void PresentPipeline::ChoosePresenter(SDL_Window* sdl, const LayoutNow& layoutNow) {
    if (madeBy == nullptr) DecideWhatItDrawsOn(sdl);
    const ShownLayout layout = layoutNow();
    const PresenterMaker maker = drawsOn == DrawsOn::waylandBuffers ? MakeWaylandPresenter
                                 : drawsOn == DrawsOn::renderer     ? MakeTexturePresenter
                                 : layout.Enlarges()                ? MakeEnlargedPresenter
                                 : surfaceTakesOurs                 ? MakeDirectPresenter
                                                                    : MakeConvertedPresenter;
    if (maker != madeBy) {
        presenter = maker(sdl);
        madeBy = maker;
    }
    int width = 0, height = 0;
    presenter->SizeInPixels(sdl, width, height);
    presenter->Place(layout, width, height);
}

void PresentPipeline::ToClientPoint(SDL_Window* sdl, ClientSize client, int& x, int& y) const {
    // The placement is in the window's pixels, which on a scaled Wayland output are not the
    // points the mouse is told in.
    int width = 0, height = 0, pixelWidth = 0, pixelHeight = 0;
    presenter->SizeInPoints(sdl, width, height);
    presenter->SizeInPixels(sdl, pixelWidth, pixelHeight);
    if (width > 0 && height > 0) {
        x = static_cast<int>(std::int64_t(x) * pixelWidth / width);
        y = static_cast<int>(std::int64_t(y) * pixelHeight / height);
    }
    presenter->Placement().ToPicture(client.width, client.height, x, y);
}

}  // namespace platform
