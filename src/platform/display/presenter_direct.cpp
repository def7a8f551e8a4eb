// At 1 onto a window of the bitmaps' own format: what changed since the last present goes to the
// window, only that part. On an X server of this machine the server reads it straight from the back
// buffer's memory, the window's pixels held until it has; otherwise it is copied into the window
// surface, under the lock, and that is sent.
#include <SDL.h>

#include <memory>
#include <optional>

#include "platform/display/presenter.h"
#include "platform/display/window_pixels.h"
#include "platform/display/x11_shared_put.h"

namespace platform {

namespace {

class DirectPresenter final : public Presenter {
  public:
    explicit DirectPresenter(SDL_Window* sdl) : shared(X11SharedPut::For(sdl)) {}

    void Present(const PresentTarget& target) override {
        SDL_Surface* surface = target.surface;
        Place(target.layout, surface->w, surface->h);
        if (PutShared(target)) return;
        PixelRect part;
        {
            WindowPixelsLock lock(target.pixels);
            part = lock->CopyChangedTo(AreaOf(surface));
        }
        if (part.IsEmpty()) return;
        const SDL_Rect rect{part.left, part.top, part.right - part.left, part.bottom - part.top};
        SDL_UpdateWindowSurfaceRects(target.sdl, &rect, 1);
    }

  private:
    // Whether the server read what changed from the back buffer itself. Where the window shows
    // pixels of its own, the copy sends them; after a put the server would not take, it always
    // does, and sends the whole once.
    bool PutShared(const PresentTarget& target) {
        if (shared == nullptr) return false;
        WindowPixelsLock lock(target.pixels);
        const std::optional<SharedPicture> picture = lock->SharedBackBuffer();
        if (!picture) return false;
        const PixelRect part = lock->TakeChangedShared();
        if (part.IsEmpty() || shared->Put(*picture, part)) return true;
        shared.reset();
        lock->ChangeWhole();
        return false;
    }

    std::unique_ptr<X11SharedPut> shared;
};

}  // namespace

std::unique_ptr<Presenter> MakeDirectPresenter(SDL_Window* sdl) {
    return std::make_unique<DirectPresenter>(sdl);
}

}  // namespace platform
