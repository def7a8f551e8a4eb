// At 1 onto a surface of another format: drawing waits for one plain copy, the conversion runs
// after the lock.
#include <SDL.h>

#include <algorithm>

#include "platform/display/presenter.h"
#include "platform/display/window_pixels.h"

namespace platform {

namespace {

class ConvertedPresenter final : public Presenter {
  public:
    void Present(const PresentTarget& target) override {
        SDL_Surface* surface = target.surface;
        Place(target.layout, surface->w, surface->h);
        WindowPixelsLock(target.pixels)->CopyShownTo(shown);
        // Over the part both cover.
        const int width = std::min(surface->w, shown.width);
        const int height = std::min(surface->h, shown.height);
        if (width > 0 && height > 0) {
            if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
            SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGB888, shown.pixels.data(),
                              shown.width * 4, surface->format->format, surface->pixels,
                              surface->pitch);
            if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        }
        SDL_UpdateWindowSurface(target.sdl);
    }

  private:
    PixelBuffer shown;  // the client area as the lock left it
};

}  // namespace

std::unique_ptr<Presenter> MakeConvertedPresenter(SDL_Window*) {
    return std::make_unique<ConvertedPresenter>();
}

}  // namespace platform
