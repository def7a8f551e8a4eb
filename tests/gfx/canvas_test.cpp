/*
 * Checks canvases without a window: how a missing size is worked out, how one canvas is drawn or
 * grabbed into another, and how pixels and files change the bitmap. Fill prepares canvases of one
 * colour, and At and ExpectOnlyRect look at the result. Two colour orders meet here: PutPixel
 * takes 0x00BBGGRR, while the helpers and PixelsOf use the stored 0x00RRGGBB.
 */
#include "gfx/canvas.h"

#include <gtest/gtest.h>

#include "gfx/fixtures.h"
#include "support/test_support.h"

namespace {

using testing_support::PixelsOf;
using testing_support::SetPixelsOf;

// A Canvas whose bitmap is w x h of one stored colour.
void Fill(Canvas& canvas, int w, int h, std::uint32_t stored) {
    // The colour is set on a second canvas and grabbed from there, because a canvas refuses to
    // grab from itself. A failed ASSERT_EQ leaves only this helper; the calling test is marked as
    // failed but runs on.
    Canvas source;
    source.CreateBlank(0, 0, w, h);
    SetPixelsOf(*source.Bitmap(), std::vector<std::uint32_t>(std::size_t(w) * h, stored));
    ASSERT_EQ(canvas.Grab(0, 0, w, h, source), 1);
}

// Gives the stored value, with rows counted from the top. The index is not checked, so x and y
// must lie inside the bitmap.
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
            // Counts both kinds of error, a pixel missing inside and one too many outside. This
            // works only if the background differs from the colour sought.
            if ((pixels[row * bitmap.Width() + col] == stored) != inside) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "rect " << x << "," << y << " " << w << "x" << h;
}

TEST(CanvasFitSize, FillsInMissingSidesWithTheTruncatedRatio) {
    struct Case {
        int w, h, bw, bh, fitW, fitH;
    };
    // A side of 0 or less is missing. With both missing the bitmap's size is taken; with one
    // missing it follows from the other: 45 wide for 30 x 20 gives 45 * 20 / 30 = 30. For 27 wide
    // and 3 x 13, exact arithmetic would give 117, but 116 is the expected result, so a change to
    // integer arithmetic would fail here.
    for (Case c :
         {Case{0, 0, 30, 20, 30, 20}, Case{-1, -1, 30, 20, 30, 20}, Case{27, 0, 3, 13, 27, 116},
          Case{0, 20, 30, 20, 30, 20}, Case{45, -5, 30, 20, 45, 30}, Case{10, 7, 30, 20, 10, 7}}) {
        // FitSize changes its first two arguments in place; the copies keep the case's input for
        // the message.
        int w = c.w, h = c.h;
        Canvas::FitSize(w, h, c.bw, c.bh);
        EXPECT_EQ(std::pair(w, h), std::pair(c.fitW, c.fitH)) << c.w << "," << c.h;
    }
}

TEST(CanvasDrawTo, OwnSizeAndStretchedSizes) {
    Canvas sprite, target;
    Fill(sprite, 3, 13, 0x00ABCDEF);
    // The target is filled anew for each size, as pixels left from the first drawing would hide a
    // second one that failed.
    for (int own : {0, -1}) {
        Fill(target, 40, 130, 0);
        EXPECT_EQ(sprite.DrawTo(5, 6, own, own, 0, target), 1);
        ExpectOnlyRect(*target.Bitmap(), 5, 6, 3, 13, 0x00ABCDEF);
    }
    Fill(target, 40, 130, 0);
    EXPECT_EQ(sprite.DrawTo(0, 0, 27, 0, 0, target), 1);
    ExpectOnlyRect(*target.Bitmap(), 0, 0, 27, 116, 0x00ABCDEF);
}

// The renderer's way: the mask with AND, then the sprite with OR; black in the sprite is
// see-through.
TEST(CanvasDrawTo, MaskThenSpriteLeavesTheBackgroundWhereTheSpriteIsBlack) {
    Canvas background, mask, sprite;
    Fill(background, 2, 1, 0x00123456);
    Fill(mask, 2, 1, 0);
    Fill(sprite, 2, 1, 0);
    mask.PutPixel(0, 0, 0x00FFFFFF);    // transparent
    sprite.PutPixel(1, 0, 0x00FF8000);  // opaque, blue 0xFF
    // The order matters. The mask keeps 0x00123456 at the first pixel and clears the second, where
    // OR then puts the sprite's colour. With the sprite first, the mask's black would wipe it out
    // again.
    EXPECT_EQ(mask.DrawTo(0, 0, 0, 0, platform::srcAnd, background), 1);
    EXPECT_EQ(sprite.DrawTo(0, 0, 0, 0, platform::srcPaint, background), 1);
    EXPECT_EQ(At(background, 0, 0), 0x00123456u);
    EXPECT_EQ(At(background, 1, 0), 0x000080FFu);
}

TEST(CanvasDrawTo, RefusedForItselfAndWithoutBitmaps) {
    Canvas a, b, empty, alsoEmpty;
    Fill(a, 4, 4, 0x00FFFFFF);
    Fill(b, 4, 4, 0x00000001);
    EXPECT_EQ(a.DrawTo(0, 0, 0, 0, 0, a), 0);
    EXPECT_EQ(a.Grab(0, 0, 2, 2, a), 0);
    EXPECT_EQ(empty.DrawTo(0, 0, 0, 0, 0, alsoEmpty), 0);
    EXPECT_EQ(a.DrawTo(0, 0, 0, 0, 0, empty), 0);
    EXPECT_EQ(empty.DrawTo(0, 0, 0, 0, 0, b), 0);
    EXPECT_EQ(empty.Render(0, 0, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(empty.PutToScreen(0, 0, 0), 0);
    // The refused drawing of an empty canvas must leave its target as it was; likewise, the
    // refused grab leaves the old 4-wide bitmap in place.
    EXPECT_EQ(PixelsOf(*b.Bitmap()), std::vector<std::uint32_t>(16, 1));
    EXPECT_EQ(a.Width(), 4);
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.Height(), 0);
}

TEST(CanvasGrab, CopiesTheRegionIntoANewBitmap) {
    Canvas source, copy;
    Fill(source, 5, 5, 0);
    source.PutPixel(3, 2, 0x00000099);
    EXPECT_EQ(copy.Grab(2, 1, 3, 3, source), 1);
    EXPECT_EQ(copy.Width(), 3);
    EXPECT_EQ(copy.Height(), 3);
    // Source pixel (3, 2) less the corner (2, 1) lands at (1, 1), index 1 * 3 + 1 = 4. The colour
    // reference 0x99 is red, hence 0x00990000 as stored.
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
    // Without clipping, (4, 0) would have index 4 and land on (0, 1), leaving 10 zeros among the
    // 12 pixels.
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
    // The canvas is still alive here, so the failed load itself must have released the old bitmap.
    // Picture::Load differs: a missing file leaves its image in place.
    EXPECT_EQ(platform::LiveBitmapCount(), before);
}

}  // namespace
