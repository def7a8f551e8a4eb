// Enlarged by a whole factor on the CPU (fullscreen, or a window factor above 1). Drawing waits for
// one plain copy of what changed since the last present, as at 1; the enlargement runs after the
// lock, straight into a surface of the bitmaps' format and only over what changed while the
// surface still holds the last present, otherwise all of it, through a picture of our own into a
// surface of another format.
#include <SDL.h>

#include "platform/display/presenter.h"
#include "platform/display/window_pixels.h"

namespace platform {

namespace {

class EnlargedPresenter final : public Presenter {
  public:
    void Present(const PresentTarget& target) override {
        SDL_Surface* surface = target.surface;
        Place(target.layout, surface->w, surface->h);
        PixelRect part;
        {
            WindowPixelsLock lock(target.pixels);
            part = lock->CopyChangedTo(shown);
        }
        const PixelArea output = AreaOf(surface);
        const bool keepsLast = surface->format->format == SDL_PIXELFORMAT_RGB888 &&
                               output == drawnOn && Placement() == drawnAt &&
                               part != WholeArea(shown.width, shown.height);
        drawnOn = output;
        drawnAt = Placement();
        if (keepsLast) {
            if (part.IsEmpty()) return;
            if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
            const PixelRect drawn = DrawWholeScaledPart(shown, Placement(), part, output);
            if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
            if (drawn.IsEmpty()) return;
            const SDL_Rect rect{drawn.left, drawn.top, drawn.right - drawn.left,
                                drawn.bottom - drawn.top};
            SDL_UpdateWindowSurfaceRects(target.sdl, &rect, 1);
            return;
        }
        if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
        if (surface->format->format == SDL_PIXELFORMAT_RGB888) {
            DrawWholeScaled(shown, Placement(), output);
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
    PixelBuffer shown;     // the client area: what changed since the last present, the rest kept
    PixelBuffer enlarged;  // for a surface of another format
    // The surface and placement of the last present, which the surface holds while they stay.
    PixelArea drawnOn;
    WholeScale drawnAt;
};

}  // namespace

std::unique_ptr<Presenter> MakeEnlargedPresenter(SDL_Window*) {
    return std::make_unique<EnlargedPresenter>();
}

}  // namespace platform
