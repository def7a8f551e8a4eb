// Inside the platform only: what each operation of the raster core (raster.cpp, the scroll pair)
// goes through to reach pixels, under the SharerLock it holds: the pixels behind a device context,
// and the write scope that keeps the sharers told (see raster_core.h).
#pragma once

#include "platform/raster/pixel_rect.h"
#include "platform/raster/raster.h"
#include "platform/raster/raster_core.h"

namespace platform {

// The pixels behind a device context for the length of one operation, under its SharerLock: a
// bitmap as it is, or a holder's, all its own again; null where there are none.
inline Bitmap* Pixels(const DeviceContext& context) {
    Bitmap* bitmap = context.Bitmap();
    if (context.IsHolder())
        bitmap = context.Holder() != nullptr ? context.Holder()->Pixels() : nullptr;
    return bitmap != nullptr && !bitmap->IsEmpty() ? bitmap : nullptr;
}

// The write scope, the one way into a bitmap's pixels, in two halves: before the pixels change,
// every sharer takes back what it keeps of them; after, each hears where they changed. A write made
// by or for one of them (by), which knows, is not told to it.
inline void BeforeWrite(Bitmap& bitmap, const BitmapSharer* by) {
    for (int i = 0; i < Bitmap::maxSharers; ++i) {
        BitmapSharer* sharer = RasterCore::Sharer(bitmap, i);
        if (sharer == nullptr) return;
        if (sharer != by) sharer->BeforeWrite(bitmap);
    }
}
inline void AfterWrite(Bitmap& bitmap, const PixelRect& area, const BitmapSharer* by) {
    RasterCore::AddInk(bitmap, area);
    for (int i = 0; i < Bitmap::maxSharers; ++i) {
        BitmapSharer* sharer = RasterCore::Sharer(bitmap, i);
        if (sharer == nullptr) return;
        if (sharer != by) sharer->AfterWrite(bitmap, area);
    }
}
// draw changes bitmap's pixels and returns where.
template <typename Drawing>
void Write(Bitmap& bitmap, Drawing draw, const BitmapSharer* by = nullptr) {
    BeforeWrite(bitmap, by);
    const PixelRect area = draw();
    AfterWrite(bitmap, area, by);
}

}  // namespace platform
