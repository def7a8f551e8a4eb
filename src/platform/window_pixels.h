// Inside the platform only: the window's pixels, every rule of them in this one place.
//
// A frame's path in play, from RenderFrame to the screen:
//
//   game thread                                     window thread (Present, every frame)
//   -----------                                     -------------------------------------
//   frame bitmap --scroll pair--> backdrop bitmap
//   frame bitmap --PutToScreen, bound: StretchBltMirrored-->
//                 back buffer (the mirror; the window lends it the frame's area)
//                                                   visible outside the lent area, and the
//                                                   mirror inside it, what changed only
//                                                     --> SDL window surface --> screen
//                                                   fullscreen, a window factor above 1, or a
//                                                   surface of another format: the same into
//                                                     `shown` under the lock, enlarged or
//                                                     converted after it; where SDL makes no
//                                                     surface, `shown` through its renderer
//
// Where a client pixel's truth is, the states:
//   own    `visible` holds what the window shows.
//   lent   inside `lent`: the mirror (a bitmap shared with the window, the host's back buffer)
//          holds it, and `visible` is stale there. A plain copy drawn into both would otherwise
//          be made twice every frame.
// The events, and where they move pixels:
//   put              a plain, unstretched copy into the window and its mirror alike, landing in
//                    the window nowhere the mirror does not get it too: drawn into the mirror
//                    only, its area lent (LendToMirror). A lent area the new one does not cover
//                    comes back to own first (TakeBackFromMirror).
//   draw             anything else into the window: all of it back to own, then drawn (Visible).
//   mirror read      nothing moves: the mirror holds its own pixels.
//   mirror write,    back to own first (TakeBackFromMirror), while the mirror still holds what
//   mirror delete    the window shows.
//   present          what changed since the last present is copied into the surface from whichever
//                    store holds it (CopyChangedTo), or the whole into `shown` (CopyShownTo).
//   expose, another  the whole counts as changed (ChangeWhole).
//   surface
//   resize           back to own, `visible` takes the new size, the whole changed (Resize).
//   fullscreen,      presents go through `shown`; nothing else changes here (the client area
//   window factor    keeps its size at 1).
//   destroy          back to own, the mirror forgotten (Forget).
//
// Lock order: the window's pixels, then the scroll pair. Every operation on the window or on a
// bitmap shared with it holds this lock (the raster core takes it once per operation, for both
// sides of a copy); the window thread holds it for one present's copy, never for a wait.
//
// SDL: only the window thread touches the window surface, fetched anew for every present and
// written and sent before that present ends. SDL documents that a resize invalidates the surface;
// nothing is kept in it across one, so a resize by the game, the window manager or a display
// change never meets a write. A surface at another address or size than the last one counts as
// new (the whole changed); a resize of the same size that SDL may make anew is seen as its
// SIZE_CHANGED event, which calls Resize.
#pragma once

#include <mutex>

#include "platform/pixel_rect.h"
#include "platform/raster.h"
#include "platform/whole_scale.h"

namespace platform {

class WindowPixels {
  public:
    // --- Any thread, with the lock held ---------------------------------------------------------

    // Every pixel of the client area, to read or (writing) write: all of it back to own first, and
    // when writing all of it counted as changed. Null when there is no window (yet, or any more).
    Bitmap* Visible(bool writing);
    // The client area; empty when there is no window.
    PixelRect Bounds() const;
    // The window shows mirror's pixels in area from now on: the caller draws them into mirror
    // next. False (nothing lent) without a client area.
    bool LendToMirror(Bitmap& mirror, const PixelRect& area);
    // Before mirror is changed or deleted: what the window lent it comes back into visible.
    void TakeBackFromMirror(const Bitmap& mirror);

    // --- Window thread, with the lock held ------------------------------------------------------

    // What changed since the last present into surface, an area of the client's format that holds
    // everything the last call put there unless it is at another place or of another size. Returns
    // the part to send.
    PixelRect CopyChangedTo(const PixelArea& surface);
    // The whole client area into buffer, which takes its size; the next CopyChangedTo copies the
    // whole.
    void CopyShownTo(PixelBuffer& buffer);
    // The same for a picture taken aside (a screenshot), the presents going on as they were.
    void CopyPictureTo(PixelBuffer& buffer) const;
    void ChangeWhole();
    // The client area at a new size, keeping the top-left part of the picture.
    void Resize(int width, int height);
    // At the window's end: nothing lent any more, no pixels.
    void Forget();

  private:
    friend class WindowPixelsLock;
    void TakeBack();
    void CopyShownPixels(const PixelArea& area, const PixelRect& part) const;

    std::mutex mutex;
    // Whether this hold of the lock changed what the window shows (drawn, exposed, resized), which
    // then wants a present.
    bool drawn = false;
    Bitmap visible;
    Bitmap* mirror = nullptr;
    PixelRect lent;
    // Drawn since the last present: only that goes to the surface, which keeps the rest.
    PixelRect changed;
    PixelArea presentedTo;
};

// Holds a window's pixels for one operation; a null window stands for the screen, that is the
// main window. At the end it asks the window thread to present what changed.
class WindowPixelsLock {
  public:
    explicit WindowPixelsLock(WindowHandle window);
    ~WindowPixelsLock();
    WindowPixelsLock(const WindowPixelsLock&) = delete;
    WindowPixelsLock& operator=(const WindowPixelsLock&) = delete;

    // Null when the window is gone or was never made.
    WindowPixels* operator->() const { return pixels; }
    WindowPixels* Pixels() const { return pixels; }

  private:
    WindowState* state = nullptr;
    WindowPixels* pixels = nullptr;
};

}  // namespace platform
