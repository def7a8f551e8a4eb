// Where SDL can make no surface for the window (on an X server of depth 30, for one), the picture
// goes through SDL's renderer, which converts it to whatever the window takes. SDL forbids mixing
// the two on one window, so the choice is made once, when the window is made, and kept.
#include <SDL.h>

#include <string>
#include <string_view>

#include "platform/messagebox.h"
#include "platform/whole_scale.h"
#include "platform/window_state.h"

namespace platform {

namespace {

constexpr std::string_view failureCaption = "エラー";

// Said once, plainly: without it the window would only stay black.
void ReportCannotPresent(WindowState* window) {
    window->cannotPresent = true;
    ShowErrorBox(window, "The game window cannot show its picture: " + std::string(SDL_GetError()),
                 failureCaption);
}

// A streaming texture of the picture's size, in the bitmaps' format.
bool EnsureTexture(WindowState* window, int width, int height) {
    int textureWidth = 0, textureHeight = 0;
    if (window->rendered != nullptr &&
        SDL_QueryTexture(window->rendered, nullptr, nullptr, &textureWidth, &textureHeight) == 0 &&
        textureWidth == width && textureHeight == height)
        return true;
    if (window->rendered != nullptr) SDL_DestroyTexture(window->rendered);
    window->rendered = SDL_CreateTexture(window->renderer, SDL_PIXELFORMAT_RGB888,
                                         SDL_TEXTUREACCESS_STREAMING, width, height);
    if (window->rendered == nullptr) return false;
    SDL_SetTextureScaleMode(window->rendered, SDL_ScaleModeNearest);  // every pixel a square
    return true;
}

}  // namespace

void ChooseRendererWhereNoSurface(WindowState* window) {
    if (SDL_GetWindowSurface(window->sdl) != nullptr) return;
    window->renderer = SDL_CreateRenderer(window->sdl, -1, 0);
    if (window->renderer == nullptr) ReportCannotPresent(window);
}

bool PresentsThroughRenderer(const WindowState* window) {
    return window->renderer != nullptr || window->cannotPresent;
}

// Drawing waits for one plain copy, as with a surface of another format; the rest runs after the
// lock.
void PresentThroughRenderer(WindowState* window) {
    if (window->cannotPresent) return;
    CopyShown(window);
    const PixelBuffer& shown = window->shown;
    if (shown.width <= 0 || shown.height <= 0) return;
    if (!EnsureTexture(window, shown.width, shown.height) ||
        SDL_UpdateTexture(window->rendered, nullptr, shown.pixels.data(), shown.width * 4) != 0)
        return ReportCannotPresent(window);
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(window->renderer, &outputWidth, &outputHeight);
    const WholeScale placement =
        ShowsEnlarged(window) ? ShownPlacement(window, outputWidth, outputHeight) : WholeScale{};
    const SDL_Rect place{placement.left, placement.top, shown.width * placement.factor,
                         shown.height * placement.factor};
    SDL_SetRenderDrawColor(window->renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(window->renderer);
    SDL_RenderCopy(window->renderer, window->rendered, nullptr, &place);
    SDL_RenderPresent(window->renderer);
}

void ForgetRenderer(WindowState* window) {
    if (window->renderer != nullptr) SDL_DestroyRenderer(window->renderer);  // and its texture
    window->renderer = nullptr;
    window->rendered = nullptr;
}

}  // namespace platform
