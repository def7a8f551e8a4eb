// Inside the platform only: the window's pixels, as its own code and the benchmarks hold them
// (WindowPixelsLock lock(PixelsOf(window))).
#pragma once

#include "platform/display/window_pixels.h"
#include "platform/window/window.h"

namespace platform {

// The window's pixels as Resolve finds the window (a null handle stands for the main window);
// null without one.
WindowPixels* PixelsOf(WindowHandle window);
// The next present sends the whole client area.
void ChangeWhole(WindowState* window);

}  // namespace platform
