// Canvases on the real game window (SDL's dummy video driver): what lands in the window's visible
// pixels, what in the back buffer.
#include <gtest/gtest.h>

#include <thread>

#include "gfx/assets.h"
#include "gfx/fixtures.h"
#include "gfx/sprite_mask.h"
#include "host/window_host.h"
#include "support/test_support.h"

namespace {

using platform::DeviceContext;

// The window thread runs for the rest of the program, as in the game: closing the window would end
// the process.
void StartWindowOnce() {
    static const bool started = [] {
        std::thread(WindowThread).detach();
        return true;
    }();
    (void)started;
    ASSERT_TRUE(testing_support::WaitUntil([] { return windowReady != 0; }));
    ASSERT_NE(screenDC.Bitmap(), nullptr);
}

// Back buffer black and its repaint done, so that no late repaint covers what a test draws.
void ClearAndSettle() {
    windowReady = 0;
    ClearScreen();
    ASSERT_TRUE(testing_support::WaitUntil([] { return windowReady != 0; }));
}

platform::ColorRef ScreenPixel(int x, int y) {
    return platform::GetPixel(DeviceContext::OfWindow(nullptr), x, y);
}
platform::ColorRef BackBufferPixel(int x, int y) {
    return platform::GetPixel(screenDC, x, y);
}

// A Canvas of w x h pixels of one colour reference.
void Fill(Canvas& canvas, int w, int h, platform::ColorRef color) {
    gfx_fixtures::TestCanvas source;
    source.CreateBlank(0, 0, w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) source.PutPixel(x, y, color);
    }
    ASSERT_EQ(canvas.Grab(0, 0, w, h, source), 1);
}

TEST(CanvasOnWindow, BoundPutToScreenChangesWindowAndBackBufferAlike) {
    StartWindowOnce();
    ClearAndSettle();
    Canvas canvas;
    canvas.Bind();
    Fill(canvas, 5, 4, 0x00123456);
    EXPECT_EQ(canvas.PutToScreen(20, 10, 0), 1);
    for (auto [x, y, expected] : {std::tuple{20, 10, 0x00123456u},
                                  {24, 13, 0x00123456u},
                                  {25, 13, 0u},
                                  {24, 14, 0u},
                                  {19, 10, 0u}}) {
        EXPECT_EQ(ScreenPixel(x, y), expected) << x << "," << y;
        EXPECT_EQ(BackBufferPixel(x, y), expected) << x << "," << y;
    }
}

TEST(CanvasOnWindow, UnboundPutToScreenDrawsOnTheScreenOnly) {
    StartWindowOnce();
    ClearAndSettle();
    Canvas canvas;
    Fill(canvas, 3, 3, 0x00ABCDEF);
    EXPECT_EQ(canvas.PutToScreen(40, 30, 0), 1);
    EXPECT_EQ(ScreenPixel(41, 31), 0x00ABCDEFu);
    EXPECT_EQ(BackBufferPixel(41, 31), 0u);
}

TEST(CanvasOnWindow, CreateBlankCapturesTheBackBufferWhenBoundAndTheScreenWhenNot) {
    StartWindowOnce();
    ClearAndSettle();
    platform::SetPixel(screenDC, 7, 9, 0x00000011);
    platform::SetPixel(DeviceContext::OfWindow(nullptr), 7, 9, 0x00000022);
    Canvas bound, unbound;
    bound.Bind();
    EXPECT_EQ(bound.CreateBlank(0, 0, 512, 474), 1);
    EXPECT_EQ(unbound.CreateBlank(0, 0, 32, 32), 1);
    EXPECT_EQ(bound.Width(), 512);
    EXPECT_EQ(bound.Height(), 474);
    const DeviceContext boundDC = DeviceContext::OfBitmap(bound.Bitmap());
    const DeviceContext unboundDC = DeviceContext::OfBitmap(unbound.Bitmap());
    EXPECT_EQ(platform::GetPixel(boundDC, 7, 9), 0x00000011u);
    EXPECT_EQ(platform::GetPixel(unboundDC, 7, 9), 0x00000022u);
}

TEST(CanvasOnWindow, SpriteMaskOfABoundFrameAlsoLandsInTheBackBuffer) {
    StartWindowOnce();
    ClearAndSettle();
    testing_support::TempWorkDir dir;
    testing_support::WriteFile("sprite.bmp", gfx_fixtures::SolidBmpFile(40, 30, 0));
    frameCanvas.Bind();
    ASSERT_EQ(frameCanvas.CreateBlank(0, 0, 512, 474), 1);
    ASSERT_EQ(scratchPicture.Load("sprite.bmp"), 1);
    BuildSpriteMask();
    EXPECT_EQ(BackBufferPixel(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(BackBufferPixel(39, 29), 0x00FFFFFFu);
    EXPECT_EQ(BackBufferPixel(40, 29), 0u);
    EXPECT_EQ(BackBufferPixel(39, 30), 0u);
}

}  // namespace
