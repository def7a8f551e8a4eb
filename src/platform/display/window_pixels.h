// Inside the platform only: the window's pixels, every rule of them in this one place.
//
// One picture: the window shows its back buffer (the bitmap it shares, the host's screen-size
// buffer) wherever the two agree, which in play is always. A frame put into both (PutToScreen,
// bound) is one copy into the back buffer. At 1 the X server or the compositor reads what changed
// from there itself (SharedBackBuffer: the back buffer's pixels are in memory they map, which it
// leaves before a write while the compositor holds it, back_buffer_stores.h); every other present
// copies it from there, into SDL's window surface or Wayland's buffers, enlarged at a window
// factor or in fullscreen.
// Only where the window and the back buffer are drawn apart does the window keep pixels of its
// own, until a repaint copies the back buffer onto all of it again.
//
// The states:
//   same     the client area is the back buffer's top-left part (which holds all of it).
//   apart    `own` holds what the window shows, the back buffer may differ.
// The events (the raster core's calls are those of raster_core.h's PixelHolder, under the lock):
//   put          into the window and the back buffer alike (StretchBltMirrored): same, one write
//                into the back buffer (ShowsFrom, BeforeShownWrite); apart, a write into each.
//   repaint      a plain copy of the back buffer onto the whole client area, unmoved: same, and
//                nothing drawn (ShowInstead).
//   window       a draw into or a read of the window alone (Pixels): apart first.
//   back buffer  a write into it alone, or its deletion (BeforeWrite): apart first, the back
//                buffer's part copied into `own` while it still holds what the window shows.
//   present      what changed since the last present is copied from whichever store holds the
//                picture (CopyChangedTo, or the whole by CopyShownTo), or read there (TakeChanged,
//                Picture) by a presenter that enlarges or copies it on its own, or read by the
//                window system from where it is kept (TakeChangedShared, SharedBackBuffer): the
//                whole where the last present went anywhere else.
//   expose, another surface   the whole counts as changed (ChangeWhole).
//   resize       the whole counts as changed; a larger client area goes apart, its new part
//                black, as does any growth of `own` (Resize).
//   destroy      the pixels and the back buffer forgotten (Forget).
//
// Lock order: the window's pixels, then the scroll pair. Every operation on the window or on the
// back buffer holds this lock (the raster core takes it once per operation, for every side of a
// copy); the window thread holds it for one present's copy, or while the X server reads the back
// buffer's memory (one round trip, given up after 100 ms), never for any other wait. So a RowReader
// or RowWriter of the back buffer, which holds the lock while it lives, must not meet a SendMessage
// (nor anything else that waits for the window thread): the window thread's next present waits
// for the lock, and the sender for the window thread.
//
// SDL: only the window thread touches the window surface, fetched anew for every present and
// written and sent before that present ends: nothing is kept in it across a resize, which SDL
// documents invalidates it. A surface at another address or size than the last one counts as new
// (the whole changed); a resize of the same size that SDL may make anew is seen as its
// SIZE_CHANGED event, which calls Resize.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/display/back_buffer_stores.h"
#include "platform/display/whole_scale.h"
#include "platform/raster/pixel_rect.h"
#include "platform/raster/raster.h"
#include "platform/raster/raster_core.h"

namespace platform {

// The back buffer in memory another process maps (shared_memory.h), for as long as the lock is
// held: the picture, the client area's top-left part of its rows.
struct SharedPicture {
    const SharedMemory* memory = nullptr;
    PixelArea picture;
    int rows = 0;
};

class WindowPixels final : public PixelHolder {
  public:
    WindowPixels();
    WindowPixels(const WindowPixels&) = delete;
    WindowPixels& operator=(const WindowPixels&) = delete;

    // --- Any thread: the raster core's calls (see raster_core.h), and the lock ------------------

    void Lock() override;
    void Unlock() override;
    // Before the back buffer changes alone or goes: apart.
    void BeforeWrite(const Bitmap& bitmap) override;
    void AfterWrite(const Bitmap& bitmap, const PixelRect& area) override;
    // Every pixel of the client area, its own, apart first. Null when there is no window (yet, or
    // any more).
    Bitmap* Pixels() override;
    bool ShowsFrom(const Bitmap& bitmap) const override;
    void BeforeShownWrite(const PixelRect& overwritten) override;
    bool ShowInstead(const Bitmap& from, const PixelRect& area) override;

    // --- Any thread, without the lock: the present the window thread owes ----------------------

    // The thread that presents, before any other thread draws: the end of every hold of the lock
    // that changed what the window shows asks for a present, and wakes it (present_wake.h).
    void PresentOn(std::thread::id presenter);
    void AskForPresent();
    bool PresentDue() const { return presentDue.load(); }
    // Before a present's copy: whatever is drawn after it asks for one of its own.
    void ClearPresentDue() { presentDue = false; }

    // --- Any thread, with the lock held ---------------------------------------------------------

    // The window shows bitmap where they agree from now on, which the caller has shared with it
    // (one window shares a bitmap). Until a repaint they stay apart.
    void AdoptBackBuffer(Bitmap& bitmap);
    // The client area; empty when there is no window.
    PixelRect Bounds() const { return WholeArea(width, height); }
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
    // What changed since the last present, for a presenter whose window system reads the picture
    // from the back buffer's memory itself (SharedBackBuffer): the whole where the last present
    // went anywhere else.
    PixelRect TakeChangedShared();
    // The back buffer's memory was sent, and the window system may read it until it releases it:
    // the back buffer moves to other memory before it is written (back_buffer_stores.h). One that
    // was replaced is not: a window keeps the one back buffer it was given.
    void SharedHeld();
    void SharedReleased(std::uint64_t serial);
    // What changed since the last present, for a presenter that reads the picture where it is
    // kept; the next CopyChangedTo copies the whole.
    PixelRect TakeChanged();
    // The picture where it is kept, for as long as the lock is held.
    PixelView Picture();
    // Where the window shows the back buffer as it stands (same, its rows in order): the memory it
    // is kept in, which the window system reads without a copy, moved there the first time.
    // None otherwise, or where no such memory can be had.
    std::optional<SharedPicture> SharedBackBuffer();
    // The same for a picture taken aside (a screenshot), the presents going on as they were.
    void CopyPictureTo(PixelBuffer& buffer) const;
    void ChangeWhole();
    // The client area at a new size, keeping the top-left part of the picture.
    void Resize(int width, int height);
    // At the window's end: no pixels, no back buffer.
    void Forget();

  private:
    bool IsBackBuffer(const Bitmap& bitmap) const;
    // The bitmap that holds what the window shows now.
    const Bitmap& Shown() const { return same ? *back : own; }
    void GoApart();
    void CopyShownPixels(const PixelArea& area, const PixelRect& part) const;
    // Before the back buffer is written: out of memory the window system holds.
    void LeaveHeld(const PixelRect& overwritten);
    // A present not read from the back buffer's memory.
    void PresentsElsewhere();
    // What the window shows changed: the hold wants a present at its end.
    void Changed(const PixelRect& area);

    std::atomic<bool> presentDue{false};
    std::thread::id presenter;
    // The lock, and what one hold of it, from Lock to Unlock, did: whether it changed what the
    // window shows (drawn, exposed, resized), which then wants a present.
    struct {
        std::mutex mutex;
        bool drawn = false;
    } lock;
    int width = 0, height = 0;  // the client area
    Bitmap* back = nullptr;
    bool same = false;
    bool cannotShare = false;  // the system had no shared memory for the back buffer
    BackBufferStores stores;
    Bitmap own;  // apart: what the window shows
    // Drawn since the last present: only that goes to the surface, which keeps the rest.
    PixelRect changed;
    PixelArea presentedTo;
    bool presentedShared = false;  // the last present was read from the back buffer's memory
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
