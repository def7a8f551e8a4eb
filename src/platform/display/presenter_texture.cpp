// Through a streaming texture of SDL's renderer, which converts the picture to whatever the window
// takes and scales it by the placement's whole factor, every pixel a square. It is the way where
// SDL can make no surface for the window (on an X server of depth 30, for one), and a way of its
// own to choose. SDL forbids mixing a renderer and the window surface on one window, so a window
// made with this kind keeps it.
#include <SDL.h>

#include <string>

#include "platform/display/presenter.h"
#include "platform/display/window_pixels.h"

namespace platform {

namespace {

class TexturePresenter final : public Presenter {
  public:
    explicit TexturePresenter(SDL_Window* sdl) : renderer(SDL_CreateRenderer(sdl, -1, 0)) {
        if (renderer == nullptr) CannotPresent();
    }
    ~TexturePresenter() override {
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);  // and its texture
    }
    TexturePresenter(const TexturePresenter&) = delete;
    TexturePresenter& operator=(const TexturePresenter&) = delete;

    // Drawing waits for one plain copy, as with a surface of another format; the rest runs after
    // the lock.
    void Present(const PresentTarget& target) override {
        if (cannotPresent) return;
        WindowPixelsLock(target.pixels)->CopyShownTo(shown);
        if (shown.width <= 0 || shown.height <= 0) return;
        if (!EnsureTexture() ||
            SDL_UpdateTexture(texture, nullptr, shown.pixels.data(), shown.width * 4) != 0)
            return CannotPresent();
        int outputWidth = 0, outputHeight = 0;
        SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
        Place(target.layout, outputWidth, outputHeight);
        const WholeScale& placement = Placement();
        const SDL_Rect place{placement.left, placement.top, shown.width * placement.factor,
                             shown.height * placement.factor};
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &place);
        SDL_RenderPresent(renderer);
    }

  private:
    void CannotPresent() {
        cannotPresent = true;
        Fail(SDL_GetError());
    }

    // A streaming texture of the picture's size, in the bitmaps' format.
    bool EnsureTexture() {
        int textureWidth = 0, textureHeight = 0;
        if (texture != nullptr &&
            SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight) == 0 &&
            textureWidth == shown.width && textureHeight == shown.height)
            return true;
        if (texture != nullptr) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                    shown.width, shown.height);
        if (texture == nullptr) return false;
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);  // every pixel a square
        return true;
    }

    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool cannotPresent = false;
    PixelBuffer shown;  // the client area as the lock left it
};

}  // namespace

std::unique_ptr<Presenter> MakeTexturePresenter(SDL_Window* sdl) {
    return std::make_unique<TexturePresenter>(sdl);
}

}  // namespace platform
