// Enlarged by a whole factor on the CPU (fullscreen, or a window factor above 1): drawing waits for
// one plain copy, as at 1; the enlargement runs after the lock, straight into a surface of the
// bitmaps' format, through a picture of our own into one of another.
#include <SDL.h>

#include "platform/presenter.h"
#include "platform/window_pixels.h"

namespace platform {

namespace {

class EnlargedPresenter final : public Presenter {
  public:
    void Present(const PresentTarget& target) override {
        SDL_Surface* surface = target.surface;
        Place(target.layout, surface->w, surface->h);
        WindowPixelsLock(target.window)->CopyShownTo(shown);
        if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
        if (surface->format->format == SDL_PIXELFORMAT_RGB888) {
            DrawWholeScaled(shown, Placement(),
                            PixelArea{static_cast<std::uint32_t*>(surface->pixels), surface->w,
                                      surface->h, surface->pitch / 4});
        } else {
            enlarged.Resize(surface->w, surface->h);
            DrawWholeScaled(shown, Placement(), enlarged.Area());
            SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_RGB888,
                              enlarged.pixels.data(), surface->w * 4, surface->format->format,
                              surface->pixels, surface->pitch);
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        SDL_UpdateWindowSurface(target.sdl);
    }

  private:
    PixelBuffer shown;     // the client area as the lock left it
    PixelBuffer enlarged;  // for a surface of another format
};

}  // namespace

std::unique_ptr<Presenter> MakeEnlargedPresenter(WindowHandle, SDL_Window*) {
    return std::make_unique<EnlargedPresenter>();
}

}  // namespace platform
