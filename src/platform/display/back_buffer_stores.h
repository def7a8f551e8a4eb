// Inside the platform only: the memories the back buffer's pixels move between while a compositor
// reads frames straight from them (window_pixels.h). A compositor may read a buffer until it
// releases it, and one keeps the buffer it shows until another is sent: so the back buffer is never
// written while the memory it is in is held; it moves to another first.
//
// Each memory is:
//   current  the back buffer's (the bitmap owns it), held or not: Held makes it held.
//   spare    one the back buffer left, owned here; held, or free and lacking `stale` (what the back
//            buffer was written with since it left).
// Events, under the window's pixels lock:
//   before a write   into the back buffer while its memory is held, setting every pixel of
//                    `overwritten` (empty where the write reads what it writes over): it moves to
//                    a free spare (or a new memory, while fewer than maxStores live), its stale
//                    part outside `overwritten` copied from the memory it leaves, which becomes a
//                    held spare. False where no memory can be had: the caller stops sharing.
//   after a write    of the back buffer: every spare lacks that area.
//   released         a memory is free again.
//   frames elsewhere the free spares go.
//   another back buffer   every spare goes; those held stay the compositor's until it lets go.
// Only what the back buffer may hold other than black (raster_core.h's inked) is ever copied: a
// new memory reads black, and so does every memory outside that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/raster/pixel_rect.h"
#include "platform/raster/raster.h"
#include "platform/system/shared_memory.h"

namespace platform {

class BackBufferStores {
  public:
    static constexpr int maxStores = 4;

    // The back buffer's memory is sent to the compositor.
    void Held(const Bitmap& back);
    void Released(std::uint64_t serial);
    // Before a write into the back buffer.
    bool BeforeWrite(Bitmap& back, const PixelRect& overwritten);
    void AfterWrite(const PixelRect& area);
    void DropFree();
    void OtherBackBuffer();

  private:
    struct Spare {
        std::unique_ptr<SharedMemory> memory;
        PixelRect stale;
    };
    bool IsHeld(std::uint64_t serial) const;
    Spare* FreeSpare(std::size_t bytes);

    std::vector<Spare> spares;
    std::vector<std::uint64_t> held;  // serials of the memories held, current or spare
};

}  // namespace platform
