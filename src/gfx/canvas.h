// An off-screen drawing surface owning one bitmap. A Canvas bound to the game window also lands in
// the window's back buffer whenever it is put on the screen. Every operation returns 1 on success
// and 0 on failure; only SaveBitmapFile reports anything to the user.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/raster/raster.h"
#include "platform/window/window.h"

class Canvas {
  public:
    Canvas();
    virtual ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // As width and height of a drawing call: the bitmap's own size.
    static constexpr int ownSize = -1;

    void Bind();
    platform::BitmapHandle Bitmap() const { return bitmap; }
    int Width() const;
    int Height() const;
    void DeleteBitmap();

    // Not blank: a new w x h bitmap holding a copy of the region at (x, y) of the back buffer
    // (bound) or of the screen (unbound), a capture.
    int CreateBlank(int x, int y, int w, int h);
    // A w x h copy of source's pixels from (x, y); refused for this Canvas itself.
    int Grab(int x, int y, int w, int h, const Canvas& source);
    // This bitmap stretched to w x h at (x, y) into target; a size of 0 or less is the own size
    // (see FitSize); rop 0 is SRCCOPY. Refused when target's bitmap is this one.
    int DrawTo(int x, int y, int w, int h, std::uint32_t rop, Canvas& target) const;
    // This bitmap at its own size at (0, rowsDown) into target with SRCCOPY: what DrawTo draws and
    // returns for that. Two canvases of one size scrolled into each other in turn, as the landscape
    // scrolls, move rows rather than pixels.
    int ScrollOnto(int rowsDown, Canvas& target) const;
    // At its own size at (x, y) into the window and, when bound, into the back buffer.
    int PutToScreen(int x, int y, std::uint32_t rop) const;
    // The drawing step of DrawTo and PutToScreen; a null dc draws into the window (and back
    // buffer).
    int Render(int x, int y, int w, int h, std::uint32_t rop,
               const platform::DeviceContext* dc) const;
    static void FitSize(int& w, int& h, int bitmapWidth, int bitmapHeight);
    void PutPixel(int x, int y, platform::ColorRef color);

    int LoadBitmapFile(std::string_view backslashPath);
    int SaveBitmapFile(std::string_view backslashPath) const;

  protected:
    // The window device context: the bound window, or the screen for an unbound Canvas.
    platform::DeviceContext WindowContext() const;
    // Every change of bitmap passes here: the current one is released and next takes its place.
    virtual void ReplaceBitmap(platform::BitmapHandle next);

    platform::BitmapHandle bitmap = nullptr;
    platform::WindowHandle window = nullptr;
    const platform::DeviceContext* screenDC = nullptr;
    std::int32_t bound = 0;
};
