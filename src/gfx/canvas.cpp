/*
 * Holds one bitmap and moves pixels between it, other canvases, the window and the back buffer.
 * New bitmaps, whether captured, copied or loaded, go in through ReplaceBitmap, which a derived
 * class can override to take over ownership. DrawTo and PutToScreen both end in Render, which
 * settles size and raster operation and picks the destination. Bind has to come first for a canvas
 * that should reach the game window and its back buffer.
 */
#include "gfx/canvas.h"

#include "gfx/bitmap_writer.h"
#include "host/conversions.h"
#include "host/window_host.h"
#include "platform/raster/image.h"
#include "platform/system/files.h"

using platform::DeviceContext;

Canvas::Canvas() = default;

// By now a derived part is already destroyed, so the virtual call inside reaches
// Canvas::ReplaceBitmap; a class that owns the bitmap elsewhere must clear it in its own
// destructor.
Canvas::~Canvas() {
    DeleteBitmap();
}

// The window handle is copied, so mainWindow must already be set; screenDC is kept as a pointer
// and follows later changes to the global.
void Canvas::Bind() {
    window = mainWindow;
    screenDC = &::screenDC;
    bound = 1;
}

int Canvas::Width() const {
    return bitmap != nullptr ? bitmap->Width() : 0;
}

int Canvas::Height() const {
    return bitmap != nullptr ? bitmap->Height() : 0;
}

void Canvas::DeleteBitmap() {
    ReplaceBitmap(nullptr);
}

// next must not be the handle already held, which is deleted before next is stored.
void Canvas::ReplaceBitmap(platform::BitmapHandle next) {
    platform::DeleteBitmap(bitmap);
    bitmap = next;
}

DeviceContext Canvas::WindowContext() const {
    return platform::WindowContext(window);
}

int Canvas::CreateBlank(int x, int y, int w, int h) {
    DeleteBitmap();
    ReplaceBitmap(platform::CreateBitmap(w, h));
    int result = bitmap != nullptr ? 1 : 0;
    const DeviceContext copy = DeviceContext::OfBitmap(bitmap);
    if (bound == 1) {
        // Bound, the result is the new bitmap's alone: the capture is kept even where the back
        // buffer could not fill it, and the game goes on with what it holds.
        platform::BitBlt(copy, 0, 0, w, h, *screenDC, x, y, platform::srcCopy);
    } else {
        result =
            platform::BitBlt(copy, 0, 0, w, h, WindowContext(), x, y, platform::srcCopy) ? 1 : 0;
    }
    return result;
}

int Canvas::Grab(int x, int y, int w, int h, const Canvas& source) {
    // Tested before DeleteBitmap, which would otherwise destroy the very pixels to be copied. A
    // refusal leaves the current bitmap in place.
    if (source.bitmap == bitmap) return 0;
    if (source.bitmap == nullptr) return 0;
    DeleteBitmap();
    ReplaceBitmap(platform::CreateBitmap(w, h));
    return platform::BitBlt(DeviceContext::OfBitmap(bitmap), 0, 0, w, h,
                            DeviceContext::OfBitmap(source.bitmap), x, y, platform::srcCopy)
               ? 1
               : 0;
}

int Canvas::DrawTo(int x, int y, int w, int h, std::uint32_t rop, Canvas& target) const {
    if (target.bitmap == bitmap) return 0;
    if (target.bitmap == nullptr) return 0;
    const DeviceContext destination = DeviceContext::OfBitmap(target.bitmap);
    return Render(x, y, w, h, rop, &destination);
}

int Canvas::ScrollOnto(int rowsDown, Canvas& target) const {
    if (target.bitmap == bitmap) return 0;
    // Both bitmaps are tested here because this path bypasses Render, where DrawTo's own null test
    // happens.
    if (target.bitmap == nullptr || bitmap == nullptr) return 0;
    return platform::ScrollCopy(DeviceContext::OfBitmap(target.bitmap),
                                DeviceContext::OfBitmap(bitmap), rowsDown)
               ? 1
               : 0;
}

int Canvas::PutToScreen(int x, int y, std::uint32_t rop) const {
    return Render(x, y, ownSize, ownSize, rop, nullptr);
}

int Canvas::Render(int x, int y, int w, int h, std::uint32_t rop, const DeviceContext* dc) const {
    if (bitmap == nullptr) return 0;
    if (rop == 0) rop = platform::srcCopy;
    const int bw = Width();
    const int bh = Height();
    FitSize(w, h, bw, bh);
    const DeviceContext source = DeviceContext::OfBitmap(bitmap);
    // Window and back buffer change together: the window thread repaints the window from the
    // back buffer at any moment, and must not find one copy made without the other.
    const bool drawn = bound == 1 && dc == nullptr
                           ? platform::StretchBltMirrored(WindowContext(), *screenDC, x, y, w, h,
                                                          source, 0, 0, bw, bh, rop)
                           : platform::StretchBlt(dc != nullptr ? *dc : WindowContext(), x, y, w, h,
                                                  source, 0, 0, bw, bh, rop);
    return drawn ? 1 : 0;
}

// With one size missing, the other sets the scale: a 64 x 32 bitmap asked for at height 16 gets
// ratio 2 and width 32.
void Canvas::FitSize(int& w, int& h, int bitmapWidth, int bitmapHeight) {
    if (w <= 0 && h <= 0) {
        w = bitmapWidth;
        h = bitmapHeight;
        return;
    }
    // The ratio is a double of its own before it multiplies, and the product is truncated: a 3 x 13
    // bitmap 27 wide is 116 high, not 117.
    if (h <= 0) {
        const double ratio = static_cast<double>(bitmapHeight) / bitmapWidth;
        h = ToInt32(ratio * w);
    }
    if (w <= 0) {
        const double ratio = static_cast<double>(bitmapWidth) / bitmapHeight;
        w = ToInt32(ratio * h);
    }
}

void Canvas::PutPixel(int x, int y, platform::ColorRef color) {
    if (bitmap == nullptr) return;
    platform::SetPixel(DeviceContext::OfBitmap(bitmap), x, y, color);
    // The back buffer gets the pixel at the same coordinates, so it matches the canvas only where
    // that is shown at (0, 0).
    if (bound == 1) platform::SetPixel(*screenDC, x, y, color);
}

int Canvas::LoadBitmapFile(std::string_view backslashPath) {
    // The old bitmap goes before the file is read, so a failed load leaves the canvas empty.
    DeleteBitmap();
    ReplaceBitmap(platform::LoadBitmapFromFile(platform::ResolvePath(backslashPath)));
    return bitmap != nullptr ? 1 : 0;
}

int Canvas::SaveBitmapFile(std::string_view backslashPath) const {
    return WriteBitmapFile(bitmap, backslashPath, 32, window);
}
