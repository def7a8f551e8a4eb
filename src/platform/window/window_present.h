// Inside the platform only: how frames reach the screen (window_present.cpp).
#pragma once

#include <SDL.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/display/presenter.h"
#include "platform/display/window_pixels.h"
#include "platform/window/window_geometry.h"

namespace platform {

using PresentClock = std::chrono::steady_clock;

// The one way frames reach one window: the pixels they are read from, and, on the window thread
// only, the presenter (which keeps the placement the mouse is mapped by), when it last presented,
// and what its choice rests on besides the layout: what the window draws on (decided when it is
// made) and whether the window surface, as the last present found it, takes the bitmaps' pixels
// as they are. The window tells it its SDL window and, when asked, its layout.
class PresentPipeline {
  public:
    // How the client area is laid on the window now; asked for only where a present or a choice
    // needs it, as it reads the window's pixels under their lock.
    using LayoutNow = std::function<ShownLayout()>;

    // Shared between the drawing threads and the window thread (see window_pixels.h); a hold of
    // their lock that changed them asks for a present.
    WindowPixels& Pixels() { return pixels; }

    // Presents what was drawn when a present is due; how long the message loop may wait for
    // events before it must come back for one.
    int PresentWhenDue(SDL_Window* sdl, const LayoutNow& layoutNow);
    // Whether a picture was shown since the last call.
    bool TakeShown() { return std::exchange(shown, false); }
    // The one choice of presenter (presenter.h), made when the window is made and again whenever
    // the factor, the client area's size, the playfield, fullscreen or the window surface's format
    // changes.
    void ChoosePresenter(SDL_Window* sdl, const LayoutNow& layoutNow);
    // Why the window cannot show its picture, once (Presenter::TakeFailure).
    std::optional<std::string> TakeFailure() { return presenter->TakeFailure(); }
    // Before the window goes, or with it: the presenter and what it keeps.
    void DropPresenter() { presenter.reset(); }

    // Whether it draws through SDL's renderer (decided when the window is made).
    bool DrawsThroughRenderer() const { return drawsOn == DrawsOn::renderer; }
    // A window position as a client point of a client area of that size: where the client area
    // is shown enlarged, the pixel of the client area under it, as the presenter places it.
    void ToClientPoint(SDL_Window* sdl, ClientSize client, int& x, int& y) const;
    // What the presenter knows of the window system better than SDL (presenter.h).
    std::optional<PointSize> DisplaySize(int display) const {
        return presenter->DisplaySize(display);
    }
    bool TakeRescaled(SDL_Window* sdl) { return presenter->TakeRescaled(sdl); }

  private:
    enum class DrawsOn { windowSurface, renderer, waylandBuffers };

    void Present(SDL_Window* sdl, const LayoutNow& layoutNow);
    void DecideWhatItDrawsOn(SDL_Window* sdl);

    WindowPixels pixels;
    PresentClock::time_point lastPresent;
    std::unique_ptr<Presenter> presenter;
    PresenterMaker madeBy = nullptr;
    DrawsOn drawsOn = DrawsOn::windowSurface;
    bool surfaceTakesOurs = true;
    bool shown = false;
};

}  // namespace platform
