// Inside the platform only: frames handed to the X server in the memory they are kept in (MIT-SHM
// 1.2, the memory passed as a descriptor), so that at 1 the put into the back buffer is the one
// copy a frame takes on its way to the screen.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/display/window_pixels.h"
#include "platform/raster/pixel_rect.h"

namespace platform {

// Window thread only, on SDL's own connection to the server.
class X11SharedPut {
  public:
    // Null where the window is not on X11, the server takes no memory by descriptor, or the
    // window's pixels are not the bitmaps' own (24 bits, 0xRRGGBB, in this machine's byte order).
    static std::unique_ptr<X11SharedPut> For(SDL_Window* sdl);
    ~X11SharedPut();
    X11SharedPut(const X11SharedPut&) = delete;
    X11SharedPut& operator=(const X11SharedPut&) = delete;

    // part of picture onto the window at the same place; returns once the server has read it, so
    // the caller holds the pixels until then. False where the server refused the memory (a server
    // on another machine does) or never answered: the caller copies from then on.
    bool Put(const SharedPicture& picture, const PixelRect& part);

    struct Server;

  private:
    explicit X11SharedPut(std::unique_ptr<Server> server);
    bool Attach(const SharedPicture& picture);
    void Detach();

    std::unique_ptr<Server> server;
};

}  // namespace platform
