// Canvases on the real game window (SDL's dummy video driver): what lands in the window's visible
// pixels, what in the back buffer.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gfx/assets.h"
#include "gfx/bitmap_writer.h"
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
    return platform::GetPixel(platform::WindowContext(nullptr), x, y);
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

// The window shows a bound put from the back buffer's copy: whatever then changes the back buffer
// alone, or deletes it, must leave the window showing the put.
TEST(CanvasOnWindow, WindowKeepsABoundPutWhatEverTheBackBufferGoesThrough) {
    StartWindowOnce();
    constexpr platform::ColorRef put = 0x00102030, later = 0x00405060;
    Canvas canvas, smaller;
    canvas.Bind();
    smaller.Bind();
    Fill(canvas, 8, 6, put);
    Fill(smaller, 2, 2, later);
    platform::BitmapHandle other = platform::CreateBitmap(64, 64);
    const DeviceContext otherDC = DeviceContext::OfBitmap(other);
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"pixel", [] { platform::SetPixel(screenDC, 33, 21, later); }},
        {"fill", [] { platform::FillBlack(screenDC, 30, 20, 8, 6); }},
        {"copy",
         [&] { platform::BitBlt(screenDC, 30, 20, 8, 6, otherDC, 0, 0, platform::srcCopy); }},
        {"smaller put", [&] { smaller.PutToScreen(36, 24, 0); }},
    };
    for (const auto& [name, change] : changes) {
        ClearAndSettle();
        ASSERT_EQ(canvas.PutToScreen(30, 20, 0), 1);
        change();
        const bool putAgain = name == std::string("smaller put");
        for (auto [x, y] : {std::pair{30, 20}, {33, 21}, {37, 25}})
            EXPECT_EQ(ScreenPixel(x, y), putAgain && x == 37 ? later : put)
                << name << " at " << x << "," << y;
        EXPECT_EQ(ScreenPixel(38, 26), 0u) << name;
    }
    platform::DeleteBitmap(other);

    // Deleted, the back buffer takes nothing of the window along.
    ClearAndSettle();
    platform::BitmapHandle mirror = platform::CreateBitmap(64, 64);
    const DeviceContext mirrorDC = DeviceContext::OfBitmap(mirror);
    const DeviceContext source = DeviceContext::OfBitmap(canvas.Bitmap());
    ASSERT_TRUE(platform::StretchBltMirrored(platform::WindowContext(nullptr), mirrorDC, 3, 4, 8, 6,
                                             source, 0, 0, 8, 6, platform::srcCopy));
    platform::DeleteBitmap(mirror);
    EXPECT_EQ(ScreenPixel(3, 4), put);
    EXPECT_EQ(ScreenPixel(10, 9), put);
}

// However the window keeps a bound put, every reader of the back buffer sees it: a pixel, a copy
// and a file written of it.
TEST(CanvasOnWindow, EveryReaderOfTheBackBufferSeesTheLastBoundPut) {
    StartWindowOnce();
    ClearAndSettle();
    testing_support::TempWorkDir dir;
    constexpr platform::ColorRef first = 0x00102030, last = 0x00405060;
    Canvas canvas;
    canvas.Bind();
    for (platform::ColorRef color : {first, last}) {
        Fill(canvas, 16, 12, color);
        ASSERT_EQ(canvas.PutToScreen(100, 100, 0), 1);
        // Time for a present between the puts: the second lands on a window that has shown one.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    platform::BitmapHandle copy = platform::CopyBitmap(*screenDC.Bitmap());
    EXPECT_EQ(platform::GetPixel(DeviceContext::OfBitmap(copy), 105, 105), last);
    platform::DeleteBitmap(copy);
    ASSERT_EQ(WriteBitmapFile(screenDC.Bitmap(), "back.bmp", 32), 1);
    gfx_fixtures::TestCanvas written;
    ASSERT_EQ(written.LoadBitmapFile("back.bmp"), 1);
    EXPECT_EQ(platform::GetPixel(DeviceContext::OfBitmap(written.Bitmap()), 105, 105), last);
    EXPECT_EQ(BackBufferPixel(105, 105), last);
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
    platform::SetPixel(platform::WindowContext(nullptr), 7, 9, 0x00000022);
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
