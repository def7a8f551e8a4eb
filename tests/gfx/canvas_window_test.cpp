// Canvases on the real game window (SDL's dummy video driver): what lands in the window's visible
// pixels, what in the back buffer.
#include <gtest/gtest.h>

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

using gfx_fixtures::Fill;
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

// Where each canvas operation lands, bound to the window or not: a put in the window and, bound,
// in the back buffer too; a pixel in the back buffer when bound (even outside the canvas's own
// bitmap); a drawing into another canvas in neither.
TEST(CanvasOnWindow, EachOperationLandsWhereItsBindingSays) {
    StartWindowOnce();
    constexpr platform::ColorRef color = 0x00123456;
    Canvas target;
    Fill(target, 64, 64, 0);
    struct Rect {
        int left, top, right, bottom;
    };
    struct Case {
        const char* name;
        bool bound;
        std::function<void(Canvas&)> operation;
        Rect drawn;
        bool inWindow, inBackBuffer;
    };
    const auto put = [](Canvas& canvas) { EXPECT_EQ(canvas.PutToScreen(20, 10, 0), 1); };
    const auto draw = [&](Canvas& canvas) { EXPECT_EQ(canvas.DrawTo(20, 10, 0, 0, 0, target), 1); };
    const auto pixel = [](Canvas& canvas) { canvas.PutPixel(20, 10, color); };
    const Case cases[] = {
        {"put", true, put, {20, 10, 25, 14}, true, true},
        {"put", false, put, {20, 10, 25, 14}, true, false},
        {"draw into a canvas", true, draw, {20, 10, 25, 14}, false, false},
        {"draw into a canvas", false, draw, {20, 10, 25, 14}, false, false},
        {"pixel", true, pixel, {20, 10, 21, 11}, false, true},
        {"pixel", false, pixel, {20, 10, 21, 11}, false, false},
    };
    for (const Case& c : cases) {
        ClearAndSettle();
        Canvas canvas;
        if (c.bound) canvas.Bind();
        Fill(canvas, 5, 4, color);
        c.operation(canvas);
        const Rect& r = c.drawn;
        for (auto [x, y] : {std::pair{r.left, r.top},
                            {r.right - 1, r.bottom - 1},
                            {r.left - 1, r.top},
                            {r.right, r.bottom - 1},
                            {r.left, r.bottom}}) {
            const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            const std::string where = std::string(c.name) + (c.bound ? ", bound" : ", unbound") +
                                      " at " + std::to_string(x) + "," + std::to_string(y);
            EXPECT_EQ(ScreenPixel(x, y), inside && c.inWindow ? color : 0u) << where;
            EXPECT_EQ(BackBufferPixel(x, y), inside && c.inBackBuffer ? color : 0u) << where;
        }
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
        // A present between the puts: the second lands on a window that has shown one.
        ASSERT_TRUE(testing_support::WaitUntil([] { return platform::ShowsAllDrawn(mainWindow); }));
    }
    platform::BitmapHandle copy = platform::CopyBitmap(*screenDC.Bitmap());
    EXPECT_EQ(platform::GetPixel(DeviceContext::OfBitmap(copy), 105, 105), last);
    platform::DeleteBitmap(copy);
    ASSERT_EQ(WriteBitmapFile(screenDC.Bitmap(), "back.bmp", 32), 1);
    Canvas written;
    ASSERT_EQ(written.LoadBitmapFile("back.bmp"), 1);
    EXPECT_EQ(platform::GetPixel(DeviceContext::OfBitmap(written.Bitmap()), 105, 105), last);
    EXPECT_EQ(BackBufferPixel(105, 105), last);
}

TEST(CanvasOnWindow, CreateBlankCapturesTheBackBufferWhenBoundAndTheScreenWhenNot) {
    StartWindowOnce();
    ClearAndSettle();
    platform::SetPixel(screenDC, 7, 9, 0x00000011);
    platform::SetPixel(platform::WindowContext(nullptr), 7, 9, 0x00000022);
    Canvas bound, unbound, part;
    bound.Bind();
    part.Bind();
    EXPECT_EQ(bound.CreateBlank(0, 0, 512, 474), 1);
    EXPECT_EQ(unbound.CreateBlank(0, 0, 32, 32), 1);
    EXPECT_EQ(part.CreateBlank(2, 4, 30, 20), 1);
    EXPECT_EQ(bound.Width(), 512);
    EXPECT_EQ(bound.Height(), 474);
    EXPECT_EQ(part.Width(), 30);
    EXPECT_EQ(part.Height(), 20);
    const DeviceContext boundDC = DeviceContext::OfBitmap(bound.Bitmap());
    const DeviceContext unboundDC = DeviceContext::OfBitmap(unbound.Bitmap());
    const DeviceContext partDC = DeviceContext::OfBitmap(part.Bitmap());
    EXPECT_EQ(platform::GetPixel(boundDC, 7, 9), 0x00000011u);
    EXPECT_EQ(platform::GetPixel(unboundDC, 7, 9), 0x00000022u);
    EXPECT_EQ(platform::GetPixel(partDC, 5, 5), 0x00000011u);
    EXPECT_EQ(platform::GetPixel(partDC, 0, 0), 0u);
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
