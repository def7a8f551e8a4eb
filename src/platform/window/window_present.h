// Inside the platform only: how frames reach the screen (window_present.cpp).
#pragma once

#include <chrono>
#include <memory>

#include "platform/display/presenter.h"
#include "platform/display/window_pixels.h"

namespace platform {

struct WindowState;
using PresentClock = std::chrono::steady_clock;

// The one way frames reach the screen: the pixels they are read from, and, on the window thread
// only, the presenter (which keeps the placement the mouse is mapped by), when it last presented,
// and what its choice rests on besides the geometry and the fullscreen switch: what the window
// draws on (decided when it is made) and whether the window surface, as the last present found
// it, takes the bitmaps' pixels as they are.
struct PresentPipeline {
    // Shared between the drawing threads and the window thread (see window_pixels.h); a hold of
    // their lock that changed them asks for a present.
    WindowPixels pixels;

    PresentClock::time_point lastPresent;
    std::unique_ptr<Presenter> presenter;
    PresenterMaker madeBy = nullptr;
    enum class DrawsOn { windowSurface, renderer, waylandBuffers } drawsOn = DrawsOn::windowSurface;
    bool surfaceTakesOurs = true;
};

// Presents what was drawn when a present is due; how long the message loop may wait for events
// before it must come back for one.
int PresentWhenDue(WindowState* window);
// The one choice of presenter (presenter.h), made when the window is made and again whenever the
// factor, the client area's size, the playfield, fullscreen or the window surface's format changes.
void ChoosePresenter(WindowState* window);
// A window position as a client point: where the client area is shown enlarged, the pixel of the
// client area under it, as the presenter places it.
void ToClientPoint(WindowState* window, int& x, int& y);

}  // namespace platform
