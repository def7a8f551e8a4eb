// Inside the platform only: the buffers a compositor shows our frames from, and what each must be
// drawn with before it is sent again. Pure: the buffers' memory and the protocol are the caller's
// (presenter_wayland.cpp); a test drives it with buffers of its own.
//
// Every buffer is in one of these states:
//   free      the compositor does not read it. It holds a frame drawn at `drawnAt` on an area of
//             its size, lacking only `stale`: what the picture changed since it was drawn.
//   held      sent (attached and committed); the compositor may read it until it releases it, so
//             nothing writes it.
//   gone      of another size than the frames now drawn: dropped once free.
// Events:
//   changed    part of the picture changed: every buffer lacks it, and so does what the screen
//              shows since the last frame sent.
//   draw       the next frame, on an area of a size with the picture placed so: a free buffer of
//              that size, or a new one while fewer than maxBuffers live, is brought up to date
//              (the whole when it was drawn at another placement or picture size, else its stale
//              part) and becomes held; the damage is what differs from the frame sent before it
//              (the whole after a change of size or placement). Nothing is drawn when nothing
//              changed since that frame, nor when every buffer is held (Behind).
//   released   the compositor is done with a held buffer: free, or gone.
//   forget     the surface lost its picture (hidden): the next frame is sent whole.
// It assumes the compositor keeps showing the last frame sent until another comes, and that it
// releases a buffer at some time after a later one is sent (both the core protocol's rules).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/pixel_buffer.h"
#include "platform/display/whole_scale.h"
#include "platform/raster/pixel_rect.h"

namespace platform {

// One buffer's memory, in the bitmaps' format; its owner frees it with it.
class RingBuffer {
  public:
    virtual ~RingBuffer() = default;
    virtual PixelArea Area() const = 0;
};

class BufferRing {
  public:
    static constexpr int maxBuffers = 3;

    // A buffer of that size, or null when none can be made.
    using MakeBuffer = std::function<std::unique_ptr<RingBuffer>(int width, int height)>;
    explicit BufferRing(MakeBuffer make) : make(std::move(make)) {}

    struct Frame {
        RingBuffer* buffer = nullptr;  // now held: the caller sends it
        PixelRect damage;              // on the buffer's area
        PixelRect drawn;               // what was written of it
    };
    // Where a buffer could not be made, nothing is drawn and Failed says so.
    std::optional<Frame> Draw(const PixelView& picture, const WholeScale& placement, int width,
                              int height);
    void Changed(const PixelRect& part);
    void Released(const RingBuffer* buffer);
    void Forget() { sent.reset(); }

    // Whether the last Draw found every buffer held while a frame was due.
    bool Behind() const { return behind; }
    bool Failed() const { return failed; }
    int Live() const { return static_cast<int>(slots.size()); }

  private:
    // What a frame was drawn from: the area's size, the placement and the picture's size.
    struct Shape {
        int width = 0, height = 0;
        WholeScale placement;
        int pictureWidth = 0, pictureHeight = 0;
        bool operator==(const Shape&) const = default;
    };
    struct Slot {
        std::unique_ptr<RingBuffer> buffer;
        int width = 0, height = 0;
        bool held = false;
        std::optional<Shape> drawnAs;
        PixelRect stale;
    };

    // Free buffers of another size than the frames drawn now.
    void DropGone();
    Slot* FreeSlot(int width, int height);

    MakeBuffer make;
    std::vector<Slot> slots;
    std::optional<Shape> sent;  // the last frame sent, the screen's
    PixelRect changedSinceSent;
    int width = 0, height = 0;  // of the frames drawn now
    bool behind = false;
    bool failed = false;
};

}  // namespace platform
