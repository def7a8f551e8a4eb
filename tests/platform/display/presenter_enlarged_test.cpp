// The enlarging presenter sends only what changed while the surface still holds its last present;
// a surface SDL made anew, at the same size and place, holds nothing of it and is drawn whole.
#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/display/presenter.h"
#include "platform/display/window_pixels.h"
#include "platform/raster/raster.h"
#include "platform/raster/raster_core.h"
#include "support/test_support.h"

namespace {

using namespace platform;

constexpr int clientWidth = 4, clientHeight = 3, factor = 2;

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface MakeSurface() {
    Surface surface(SDL_CreateRGBSurfaceWithFormat(0, clientWidth * factor, clientHeight * factor,
                                                   32, SDL_PIXELFORMAT_RGB888));
    SDL_FillRect(surface.get(), nullptr, 0xBADBAD);  // what a new surface may hold
    return surface;
}

std::uint32_t PixelOf(const SDL_Surface* surface, int x, int y) {
    return static_cast<const std::uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x];
}

TEST(EnlargedPresenter, DrawsANewSurfaceOfTheSameSizeWhole) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* sdl = SDL_CreateWindow("enlarged", 0, 0, clientWidth * factor,
                                       clientHeight * factor, SDL_WINDOW_HIDDEN);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    WindowPixels pixels;
    pixels.Resize(clientWidth, clientHeight);
    const DeviceContext window = DeviceContext::OfHolder(&pixels);
    for (int y = 0; y < clientHeight; ++y)
        for (int x = 0; x < clientWidth; ++x)
            SetPixel(window, x, y, SwapRedBlue(0x010101u * std::uint32_t(1 + x + y * clientWidth)));
    const ShownLayout layout{
        .factor = factor, .clientWidth = clientWidth, .clientHeight = clientHeight};
    const std::unique_ptr<Presenter> presenter = MakeEnlargedPresenter(sdl);
    const auto present = [&](SDL_Surface* surface) {
        presenter->Present(PresentTarget{&pixels, sdl, surface, layout});
    };

    const Surface first = MakeSurface();
    present(first.get());
    // One pixel changes before the next present, put as play puts its frames (a draw of any other
    // kind changes the whole).
    const BitmapHandle backBuffer = CreateBitmap(clientWidth, clientHeight);
    RasterCore::Share(*backBuffer, pixels);
    WindowPixelsLock(&pixels)->AdoptBackBuffer(*backBuffer);
    const BitmapHandle dot = CreateBitmap(1, 1);
    testing_support::SetPixelsOf(*dot, {0xFFFFFF});
    ASSERT_TRUE(StretchBltMirrored(window, DeviceContext::OfBitmap(backBuffer), 0, 0, 1, 1,
                                   DeviceContext::OfBitmap(dot), 0, 0, 1, 1, srcCopy));
    const Surface second = MakeSurface();
    present(second.get());

    for (int y = 0; y < clientHeight * factor; ++y)
        for (int x = 0; x < clientWidth * factor; ++x) {
            const int pixel = x / factor + y / factor * clientWidth;
            const std::uint32_t expected =
                pixel == 0 ? 0xFFFFFF : 0x010101u * std::uint32_t(1 + pixel);
            EXPECT_EQ(PixelOf(second.get(), x, y), expected) << x << ", " << y;
        }
    DeleteBitmap(dot);
    DeleteBitmap(backBuffer);
    SDL_DestroyWindow(sdl);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
