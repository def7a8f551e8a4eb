// Inside the platform only: the window's visible pixels, shared between the thread that draws into
// the window and the window thread that presents them. Hold the lock for one copy (with its
// mirror, see StretchBltMirrored), never a frame; the window thread holds it for one present.
//
// A plain copy drawn into both the window and its mirror (the back buffer) is kept once: the window
// leaves that rectangle in the mirror, where the present reads it, until something else is drawn
// into the window there or into the mirror anywhere. Where the window surface takes the copy at
// once, the mirror in turn leaves it there, until the mirror is read or the surface may go.
#pragma once

#include "platform/pixel_rect.h"
#include "platform/raster.h"
#include "platform/whole_scale.h"

namespace platform {

class WindowPixelsLock {
  public:
    // A null window stands for the screen, that is the main window.
    explicit WindowPixelsLock(WindowHandle window);
    ~WindowPixelsLock();  // asks the window thread to present what was drawn
    WindowPixelsLock(const WindowPixelsLock&) = delete;
    WindowPixelsLock& operator=(const WindowPixelsLock&) = delete;

    // Every pixel of the client area, to read or write: what was left in the mirror is copied in
    // first. Null when there is no window (yet, or any more).
    Bitmap* Pixels();
    // The client area; empty when there is no window.
    PixelRect Bounds() const;
    // The window shows mirror's pixels in area from now on, instead of a copy of its own. Call it
    // before area is drawn into mirror: an earlier area it does not cover is copied in first,
    // while the mirror still holds what the window showed there. With onSurface, area is also
    // drawn into Surface(), and the next present sends it as it is. False (and nothing left)
    // without a window, or while another window leaves pixels in a mirror.
    bool LeaveInMirror(Bitmap& mirror, const PixelRect& area, bool onSurface);
    // Before bitmap is read (or, writing, changed) while this lock is held: TakeBackFromMirror.
    void TakeBack(const Bitmap* bitmap, bool writing);
    // The window surface, in the bitmaps' format, where what the window shows next may be drawn
    // straight away, the mirror leaving it there; empty where the present has to copy it
    // (fullscreen, a surface of another format, none yet).
    PixelArea Surface() const;

  private:
    WindowState* state = nullptr;
};

// Before bitmap is read other than through a mirrored copy: what it left in a window surface comes
// back into it. Before it is changed so, or deleted (writing): also what a window left in it goes
// into that window. Costs an atomic load or two for any other bitmap.
void TakeBackFromMirror(const Bitmap* bitmap, bool writing);

}  // namespace platform
