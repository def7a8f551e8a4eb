// Inside the platform only: the window's visible pixels, shared between the thread that draws into
// the window and the window thread that presents them. Hold the lock for one copy (with its
// mirror, see StretchBltMirrored), never a frame.
#pragma once

#include "platform/raster.h"

namespace platform {

class WindowPixelsLock {
  public:
    // A null window stands for the screen, that is the main window. Pixels() is null when there is
    // no window (yet, or any more).
    explicit WindowPixelsLock(WindowHandle window);
    ~WindowPixelsLock();  // asks the window thread to present what was drawn
    WindowPixelsLock(const WindowPixelsLock&) = delete;
    WindowPixelsLock& operator=(const WindowPixelsLock&) = delete;

    Bitmap* Pixels() const { return pixels; }

  private:
    WindowState* state = nullptr;
    Bitmap* pixels = nullptr;
};

}  // namespace platform
