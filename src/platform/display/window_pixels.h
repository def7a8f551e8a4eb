// Inside the platform only: the window's pixels, every rule of them in this one place.
//
// A frame's path in play, from RenderFrame to the screen: on the game thread the frame bitmap
// scrolls with the backdrop bitmap through the scroll pair, then goes into the back buffer
// (PutToScreen, bound to StretchBltMirrored), the window's mirror, which the window lends the
// frame's area. On the window thread every present copies what changed, from `visible` outside
// the lent area and from the mirror inside it: at 1 into SDL's window surface; in fullscreen or
// at a window factor above 1 into the enlarging presenter's picture under the lock, enlarged
// after it; for a surface of another format or SDL's renderer, the whole into the presenter's own
// copy, converted or drawn through a texture after it.
//
// Where a client pixel's truth is, the states:
//   own    `visible` holds what the window shows.
//   lent   inside `lent`: the mirror (a bitmap shared with the window, the host's back buffer)
//          holds it, and `visible` is stale there. A plain copy drawn into both would otherwise
//          be made twice every frame.
// The events, and where they move pixels (the raster core's calls are those of raster_core.h's
// PixelHolder, made under the lock):
//   put              a plain, unstretched copy into the window and its mirror alike, landing in
//                    the window nowhere the mirror does not get it too: drawn into the mirror
//                    only, its area lent (LendTo). A lent area the new one does not cover comes
//                    back to own first.
//   draw             anything else into the window: all of it back to own (Pixels), then drawn,
//                    all of it changed (AfterWrite).
//   read             of the window: all of it back to own (Pixels); the lend ends.
//   mirror read      nothing moves: the mirror holds its own pixels.
//   mirror write,    back to own first (BeforeWrite), while the mirror still holds what the
//   mirror delete    window shows.
//   present          what changed since the last present is copied from whichever store holds
//                    it into the surface or the enlarging presenter's picture (CopyChangedTo), or
//                    the whole into the presenter's own copy (CopyShownTo).
//   expose, another  the whole counts as changed (ChangeWhole).
//   surface
//   resize           the whole counts as changed; only at another size does the lend end (back to
//                    own) and `visible` take the new size (Resize).
//   fullscreen,      another presenter is chosen; nothing else changes here (the client area
//   window factor    keeps its size at 1).
//   destroy          the pixels dropped, nothing taken back, the mirror forgotten (Forget).
//
// Lock order: the window's pixels, then the scroll pair. Every operation on the window or on a
// bitmap shared with it holds this lock (the raster core takes it once per operation, for every
// side of a copy); the window thread holds it for one present's copy, never for a wait. So a
// RowReader or RowWriter of the back buffer, which holds the lock while it lives, must not meet
// a SendMessage (nor anything else that waits for the window thread): the window thread's next
// present waits for the lock, and the sender for the window thread.
//
// SDL: only the window thread touches the window surface, fetched anew for every present and
// written and sent before that present ends. SDL documents that a resize invalidates the surface;
// nothing is kept in it across one, so a resize by the game, the window manager or a display
// change never meets a write. A surface at another address or size than the last one counts as
// new (the whole changed); a resize of the same size that SDL may make anew is seen as its
// SIZE_CHANGED event, which calls Resize.
#pragma once

#include <functional>
#include <mutex>

#include "platform/display/whole_scale.h"
#include "platform/raster/pixel_rect.h"
#include "platform/raster/raster.h"
#include "platform/raster/raster_core.h"

namespace platform {

class WindowPixels final : public PixelHolder {
  public:
    // wantPresent runs at the end of every hold of the lock that changed what the window shows,
    // with the lock released.
    explicit WindowPixels(std::function<void()> wantPresent);
    WindowPixels(const WindowPixels&) = delete;
    WindowPixels& operator=(const WindowPixels&) = delete;

    // --- Any thread: the raster core's calls (see raster_core.h), and the lock ------------------

    void Lock() override;
    void Unlock() override;
    // Before mirror is changed or deleted: what the window lent it comes back into visible.
    void BeforeWrite(const Bitmap& bitmap) override;
    // A write into visible changed all of it.
    void AfterWrite(const Bitmap& bitmap, const PixelRect& area) override;
    // Every pixel of the client area, all of it back to own first. Null when there is no window
    // (yet, or any more).
    Bitmap* Pixels() override;
    // The window shows mirror's pixels where area lands in the client area from now on, which
    // the caller draws into mirror next. False (nothing lent) without a client area, or where the
    // mirror does not cover that.
    bool LendTo(Bitmap& mirror, const PixelRect& area) override;

    // --- Any thread, with the lock held ---------------------------------------------------------

    // The client area; empty when there is no window.
    PixelRect Bounds() const;
    // Whether anything drawn waits for a present.
    bool HasChanged() const { return !changed.IsEmpty(); }

    // --- Window thread, with the lock held ------------------------------------------------------

    // What changed since the last present into surface, an area of the client's format that holds
    // everything the last call put there unless it is at another place or of another size. Returns
    // the part to send.
    PixelRect CopyChangedTo(const PixelArea& surface);
    // The same into a picture of the presenter's own, which takes the client area's size.
    PixelRect CopyChangedTo(PixelBuffer& picture);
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
    void TakeBack();
    void CopyShownPixels(const PixelArea& area, const PixelRect& part) const;
    // What the window shows changed: the hold wants a present at its end.
    void Changed(const PixelRect& area);

    std::function<void()> wantPresent;
    // The lock, and what one hold of it, from Lock to Unlock, did: whether it changed what the
    // window shows (drawn, exposed, resized), which then wants a present.
    struct {
        std::mutex mutex;
        bool drawn = false;
    } lock;
    Bitmap visible;
    Bitmap* mirror = nullptr;
    PixelRect lent;
    // Drawn since the last present: only that goes to the surface, which keeps the rest.
    PixelRect changed;
    PixelArea presentedTo;
};

// Holds a window's pixels (none for null) for the window's own work. At the end, what changed asks
// for a present.
class WindowPixelsLock {
  public:
    explicit WindowPixelsLock(WindowPixels* pixels);
    ~WindowPixelsLock();
    WindowPixelsLock(const WindowPixelsLock&) = delete;
    WindowPixelsLock& operator=(const WindowPixelsLock&) = delete;

    // Null when the window is gone or was never made.
    WindowPixels* operator->() const { return pixels; }
    WindowPixels* Pixels() const { return pixels; }

  private:
    WindowPixels* pixels = nullptr;
};

}  // namespace platform
