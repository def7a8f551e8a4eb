// Inside the platform only: how frames reach the screen (window_present.cpp).
#pragma once

namespace platform {

struct WindowState;

// Presents what was drawn when a present is due; how long the message loop may wait for events
// before it must come back for one.
int PresentWhenDue(WindowState* window);
// The one choice of presenter (presenter.h), made when the window is made and again whenever the
// factor, the client area's size, the playfield, fullscreen or the window surface's format changes.
void ChoosePresenter(WindowState* window);
// A window position as a client point: where the client area is shown enlarged, the pixel of the
// client area under it, as the presenter places it.
void ToClientPoint(const WindowState* window, int& x, int& y);

}  // namespace platform
