/*
 * Checks what canvases do to bitmaps in memory: sizing, drawing onto one another, scrolling,
 * grabbing, setting pixels and loading files. Tests mostly give canvases known contents with Fill
 * or Numbered, run one operation, and compare its return value and the stored pixels read back
 * through PixelsOf. Two colour orders meet here: Fill and PutPixel take a colour reference with
 * red in the low byte, while stored pixels are 0x00RRGGBB. SwapRedBlue converts between them, so a
 * Fill with a swapped value stores exactly the number written in the test.
 */
#include "gfx/canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/fixtures.h"
#include "support/test_support.h"

namespace {

using gfx_fixtures::Fill;
using platform::SwapRedBlue;
using testing_support::PixelsOf;
using testing_support::SetPixelsOf;

// Gives the stored 0x00RRGGBB value, not a colour reference. The canvas must have a bitmap and x,
// y must lie inside it, as nothing is checked here.
std::uint32_t At(const Canvas& canvas, int x, int y) {
    return PixelsOf(*canvas.Bitmap())[static_cast<std::size_t>(y) * canvas.Width() + x];
}

// Pixels of colour stored inside the rectangle, and nowhere else.
void ExpectOnlyRect(const platform::Bitmap& bitmap, int x, int y, int w, int h,
                    std::uint32_t stored) {
    int wrong = 0;
    const std::vector<std::uint32_t> pixels = PixelsOf(bitmap);
    for (int row = 0; row < bitmap.Height(); ++row) {
        for (int col = 0; col < bitmap.Width(); ++col) {
            const bool inside = col >= x && col < x + w && row >= y && row < y + h;
            // Counts both kinds of error, a pixel missing inside the rectangle and a stray one
            // outside, so the background must differ from the stored colour.
            if ((pixels[row * bitmap.Width() + col] == stored) != inside) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "rect " << x << "," << y << " " << w << "x" << h;
}

TEST(CanvasFitSize, FillsInMissingSidesWithTheTruncatedRatio) {
    struct Case {
        int w, h, bw, bh, fitW, fitH;
    };
    // Zero and negative sides both count as missing; given sides stay as they are. For 27 wide
    // from 3x13, exact arithmetic gives 27 * 13 / 3 = 117, but 116 is expected, so a calculation
    // without the truncation fails here.
    for (Case c :
         {Case{0, 0, 30, 20, 30, 20}, Case{-1, -1, 30, 20, 30, 20}, Case{27, 0, 3, 13, 27, 116},
          Case{0, 20, 30, 20, 30, 20}, Case{45, -5, 30, 20, 45, 30}, Case{10, 7, 30, 20, 10, 7}}) {
        int w = c.w, h = c.h;
        Canvas::FitSize(w, h, c.bw, c.bh);
        EXPECT_EQ(std::pair(w, h), std::pair(c.fitW, c.fitH)) << c.w << "," << c.h;
    }
}

TEST(CanvasDrawTo, OwnSizeAndStretchedSizes) {
    Canvas sprite, target;
    Fill(sprite, 3, 13, SwapRedBlue(0x00ABCDEF));
    for (int own : {0, -1}) {
        // Refilled for each pass, or the rectangle left by the first would hide a second draw that
        // did nothing.
        Fill(target, 40, 130, 0);
        EXPECT_EQ(sprite.DrawTo(5, 6, own, own, 0, target), 1);
        ExpectOnlyRect(*target.Bitmap(), 5, 6, 3, 13, 0x00ABCDEF);
    }
    Fill(target, 40, 130, 0);
    EXPECT_EQ(sprite.DrawTo(0, 0, 27, 0, 0, target), 1);
    // The 40x130 target leaves room below row 115, so a height of 117 would show up as 27 wrong
    // pixels.
    ExpectOnlyRect(*target.Bitmap(), 0, 0, 27, 116, 0x00ABCDEF);
}

// The renderer's way: the mask with AND, then the sprite with OR; black in the sprite is
// see-through.
TEST(CanvasDrawTo, MaskThenSpriteLeavesTheBackgroundWhereTheSpriteIsBlack) {
    Canvas background, mask, sprite;
    Fill(background, 2, 1, SwapRedBlue(0x00123456));
    Fill(mask, 2, 1, 0);
    Fill(sprite, 2, 1, 0);
    mask.PutPixel(0, 0, 0x00FFFFFF);    // transparent
    sprite.PutPixel(1, 0, 0x00FF8000);  // opaque, blue 0xFF
    // The mask has to go first: it keeps pixel 0 (0x123456 AND 0xFFFFFF) and blackens pixel 1,
    // where OR then stores the sprite's 0x0080FF. In the other order the mask would wipe out the
    // sprite.
    EXPECT_EQ(mask.DrawTo(0, 0, 0, 0, platform::srcAnd, background), 1);
    EXPECT_EQ(sprite.DrawTo(0, 0, 0, 0, platform::srcPaint, background), 1);
    EXPECT_EQ(At(background, 0, 0), 0x00123456u);
    EXPECT_EQ(At(background, 1, 0), 0x000080FFu);
}

TEST(CanvasDrawTo, RefusedForItselfAndWithoutBitmaps) {
    Canvas a, b, empty, alsoEmpty;
    Fill(a, 4, 4, 0x00FFFFFF);
    Fill(b, 4, 4, SwapRedBlue(0x00000001));
    EXPECT_EQ(a.DrawTo(0, 0, 0, 0, 0, a), 0);
    EXPECT_EQ(a.Grab(0, 0, 2, 2, a), 0);
    EXPECT_EQ(empty.DrawTo(0, 0, 0, 0, 0, alsoEmpty), 0);
    EXPECT_EQ(a.DrawTo(0, 0, 0, 0, 0, empty), 0);
    EXPECT_EQ(empty.DrawTo(0, 0, 0, 0, 0, b), 0);
    EXPECT_EQ(empty.Render(0, 0, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(empty.PutToScreen(0, 0, 0), 0);
    // b was the target of a draw from an empty canvas; a refused draw must leave its pixels alone.
    EXPECT_EQ(PixelsOf(*b.Bitmap()), std::vector<std::uint32_t>(16, 1));
    EXPECT_EQ(a.Width(), 4);
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.Height(), 0);
}

// A w x h canvas of stored pixels of its own, from base on.
void Numbered(Canvas& canvas, int w, int h, std::uint32_t base) {
    Fill(canvas, w, h, 0);
    std::vector<std::uint32_t> pixels(std::size_t(w) * h);
    // Each pixel gets its own value, so a row or column that lands in the wrong place shows, which
    // one flat colour would hide.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = base + static_cast<std::uint32_t>(i);
    SetPixelsOf(*canvas.Bitmap(), pixels);
}

// What ScrollOnto draws and returns is what DrawTo does at (0, rowsDown) at the own size with
// SRCCOPY, whatever the sizes, in the landscape's turns there and back with drawing between.
TEST(CanvasScrollOnto, IsDrawToAtTheOwnSize) {
    struct Case {
        int sourceW, sourceH, targetW, targetH, rowsDown;
    };
    // The shifts include none, part of the height, all five rows (nothing of the source is left in
    // view) and a negative one, which moves up; the last two cases have unequal sizes.
    for (Case c :
         {Case{6, 5, 6, 5, 0}, Case{6, 5, 6, 5, 2}, Case{6, 5, 6, 5, 4}, Case{6, 5, 6, 5, 5},
          Case{6, 5, 6, 5, -2}, Case{4, 3, 6, 5, 1}, Case{6, 5, 4, 3, 1}}) {
        Canvas source, target, drawnSource, drawnTarget;
        Numbered(source, c.sourceW, c.sourceH, 0x1000);
        Numbered(drawnSource, c.sourceW, c.sourceH, 0x1000);
        Numbered(target, c.targetW, c.targetH, 0x2000);
        Numbered(drawnTarget, c.targetW, c.targetH, 0x2000);
        // Later turns start from the bitmaps the earlier ones left behind, so a wrong state that
        // one comparison misses can still surface in the next.
        for (int turn = 0; turn < 3; ++turn) {
            const std::string where =
                std::to_string(c.sourceW) + "x" + std::to_string(c.sourceH) + " onto " +
                std::to_string(c.targetW) + "x" + std::to_string(c.targetH) + ", " +
                std::to_string(c.rowsDown) + " down, turn " + std::to_string(turn);
            EXPECT_EQ(source.ScrollOnto(c.rowsDown, target),
                      drawnSource.DrawTo(0, c.rowsDown, -1, -1, 0, drawnTarget))
                << where;
            EXPECT_EQ(PixelsOf(*target.Bitmap()), PixelsOf(*drawnTarget.Bitmap())) << where;
            target.PutPixel(turn, 0, 0x00ABCDEF);
            drawnTarget.PutPixel(turn, 0, 0x00ABCDEF);
            EXPECT_EQ(target.ScrollOnto(0, source), drawnTarget.DrawTo(0, 0, 0, 0, 0, drawnSource))
                << where;
            EXPECT_EQ(PixelsOf(*source.Bitmap()), PixelsOf(*drawnSource.Bitmap())) << where;
        }
    }
    Canvas a, b, empty, alsoEmpty;
    Fill(a, 4, 4, 0x00FFFFFF);
    Fill(b, 4, 4, SwapRedBlue(0x00000001));
    EXPECT_EQ(a.ScrollOnto(1, a), 0);
    EXPECT_EQ(empty.ScrollOnto(0, alsoEmpty), 0);
    EXPECT_EQ(a.ScrollOnto(0, empty), 0);
    EXPECT_EQ(empty.ScrollOnto(0, b), 0);
    EXPECT_EQ(PixelsOf(*b.Bitmap()), std::vector<std::uint32_t>(16, 1));
}

TEST(CanvasGrab, CopiesTheRegionIntoANewBitmap) {
    Canvas source, copy;
    Fill(source, 5, 5, 0);
    source.PutPixel(3, 2, 0x00000099);
    EXPECT_EQ(copy.Grab(2, 1, 3, 3, source), 1);
    EXPECT_EQ(copy.Width(), 3);
    EXPECT_EQ(copy.Height(), 3);
    // Source pixel (3, 2) lies at (1, 1) of the region starting at (2, 1), which is index 1 * 3 +
    // 1 = 4. Its red 0x99 is stored in the high colour byte.
    EXPECT_EQ(PixelsOf(*copy.Bitmap()),
              (std::vector<std::uint32_t>{0, 0, 0, 0, 0x00990000, 0, 0, 0, 0}));
}

// Where a canvas operation lands, bound or not, is the window's business: see canvas_window_test.
TEST(CanvasPutPixel, IsClippedToTheBitmap) {
    Canvas canvas;
    Fill(canvas, 4, 3, 0);
    canvas.PutPixel(2, 1, 0x00332211);
    canvas.PutPixel(4, 0, 0x00332211);  // outside the bitmap: the bitmap is unchanged
    EXPECT_EQ(At(canvas, 2, 1), 0x00112233u);
    const std::vector<std::uint32_t> pixels = PixelsOf(*canvas.Bitmap());
    // Of 12 pixels only the one at (2, 1) is set. Without clipping, x = 4 in row 0 would be index
    // 4, the start of row 1, and leave 10 zeros.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0u), 11);
}

TEST(CanvasFiles, LoadBitmapFileReplacesOrClearsTheBitmap) {
    testing_support::TempWorkDir dir;
    testing_support::WriteFile("bmp/one.bmp",
                               gfx_fixtures::BmpFile(2, 1, {0x00FF0000, 0x000000FF}));
    const std::size_t before = platform::LiveBitmapCount();
    Canvas canvas;
    EXPECT_EQ(canvas.LoadBitmapFile("bmp\\one.bmp"), 1);
    EXPECT_EQ(PixelsOf(*canvas.Bitmap()), (std::vector<std::uint32_t>{0x00FF0000, 0x000000FF}));
    EXPECT_EQ(canvas.LoadBitmapFile("bmp\\missing.bmp"), 0);
    EXPECT_EQ(canvas.Bitmap(), nullptr);
    // The canvas is still alive here, so the count only matches if the failed load itself released
    // the first bitmap.
    EXPECT_EQ(platform::LiveBitmapCount(), before);
}

}  // namespace
