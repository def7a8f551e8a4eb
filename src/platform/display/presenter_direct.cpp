// At 1 onto a surface of the bitmaps' own format: what changed since the last present is copied
// straight from the window's stores, under the lock, and only that part is sent.
#include <SDL.h>

#include "platform/display/presenter.h"
#include "platform/display/window_pixels.h"

namespace platform {

namespace {

class DirectPresenter final : public Presenter {
  public:
    void Present(const PresentTarget& target) override {
        SDL_Surface* surface = target.surface;
        Place(target.layout, surface->w, surface->h);
        PixelRect part;
        {
            WindowPixelsLock lock(target.pixels);
            part = lock->CopyChangedTo(AreaOf(surface));
        }
        if (part.IsEmpty()) return;
        const SDL_Rect rect{part.left, part.top, part.right - part.left, part.bottom - part.top};
        SDL_UpdateWindowSurfaceRects(target.sdl, &rect, 1);
    }
};

}  // namespace

std::unique_ptr<Presenter> MakeDirectPresenter(SDL_Window*) {
    return std::make_unique<DirectPresenter>();
}

}  // namespace platform
