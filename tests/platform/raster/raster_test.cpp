#include "platform/raster/raster.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

#include <memory>

namespace {

using testing_support::PixelsOf;
using testing_support::SetPixelsOf;

using platform::Bitmap;
using platform::DeviceContext;

// Bitmaps are released through DeleteBitmap, on which the test of the live count depends.
struct BitmapDeleter {
    void operator()(Bitmap* bitmap) const { platform::DeleteBitmap(bitmap); }
};
using OwnedBitmap = std::unique_ptr<Bitmap, BitmapDeleter>;

// The size must be one that CreateBitmap accepts, as the result is used at once. The value is
// written as stored, without the swap of red and blue that SetPixel makes.
OwnedBitmap Filled(int width, int height, std::uint32_t stored) {
    OwnedBitmap bitmap(platform::CreateBitmap(width, height));
    SetPixelsOf(*bitmap, std::vector<std::uint32_t>(std::size_t(bitmap->Width()) * bitmap->Height(),
                                                    stored));
    return bitmap;
}

// 1, 2, 3, ... count.
std::vector<std::uint32_t> Numbered(std::uint32_t count) {
    std::vector<std::uint32_t> pixels(count);
    // Counting starts at 1 so that no source pixel equals the 0 of an untouched destination.
    for (std::uint32_t i = 0; i < count; ++i) pixels[i] = i + 1;
    return pixels;
}

// Lends the bitmap to the context while ownership stays with the pointer, so the bitmap must
// outlive the context.
DeviceContext Dc(const OwnedBitmap& bitmap) {
    return DeviceContext::OfBitmap(bitmap.get());
}

std::uint32_t At(const OwnedBitmap& bitmap, int x, int y) {
    return PixelsOf(*bitmap)[static_cast<std::size_t>(y) * bitmap->Width() + x];
}

TEST(Bitmaps, SizesOutsideTheRangeAreRefusedAndEveryBitmapIsCounted) {
    // The counts are compared with this starting value, so bitmaps that exist before the test do
    // not matter.
    const std::size_t before = platform::LiveBitmapCount();
    for (auto [w, h] : {std::pair{0, 5},
                        {5, 0},
                        {-1, 5},
                        {5, -3},
                        {platform::maxBitmapSide + 1, 1},
                        {1, platform::maxBitmapSide + 1}}) {
        EXPECT_EQ(platform::CreateBitmap(w, h), nullptr) << w << " x " << h;
    }
    EXPECT_EQ(platform::LiveBitmapCount(), before);
    {
        OwnedBitmap bitmap(platform::CreateBitmap(3, 2));
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(PixelsOf(*bitmap), std::vector<std::uint32_t>(6, 0));
        OwnedBitmap copy(platform::CopyBitmap(*bitmap));
        // The copy counts as a bitmap of its own. Both are released at the end of the inner block,
        // before the last comparison.
        EXPECT_EQ(platform::LiveBitmapCount(), before + 2);
    }
    EXPECT_EQ(platform::LiveBitmapCount(), before);
}

TEST(Bitmaps, PixelsCrossTheInterfaceAsColourReferences) {
    OwnedBitmap bitmap(platform::CreateBitmap(2, 2));
    platform::SetPixel(Dc(bitmap), 1, 0, 0x00112233);  // blue 11, green 22, red 33
    EXPECT_EQ(At(bitmap, 1, 0), 0x00332211u);
    EXPECT_EQ(platform::GetPixel(Dc(bitmap), 1, 0), 0x00112233u);
    // Each of these points lies one step outside an edge. In a 2 x 2 bitmap an unchecked (2, 0)
    // would land on index 2, which is the pixel (0, 1), so the comparison of the whole bitmap
    // below also catches writes that wrap into the next row.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) {
        platform::SetPixel(Dc(bitmap), x, y, 0x00FFFFFF);
        EXPECT_EQ(platform::GetPixel(Dc(bitmap), x, y), platform::invalidColor);
    }
    EXPECT_EQ(PixelsOf(*bitmap), (std::vector<std::uint32_t>{0, 0x00332211, 0, 0}));
}

TEST(Blits, RasterOperationsCombineBitByBit) {
    struct Case {
        std::uint32_t rop, expected;
    };
    // The two values meet in all four combinations of bits. Combined with AND they give
    // 0x0030480F, with OR 0x00FCDEFF.
    const std::uint32_t destination = 0x00F0CC0F, source = 0x003C5AFF;
    for (Case c : {Case{platform::srcCopy, source}, Case{platform::srcAnd, destination & source},
                   Case{platform::srcPaint, destination | source}}) {
        OwnedBitmap to = Filled(4, 3, destination);
        OwnedBitmap from = Filled(4, 3, source);
        ASSERT_TRUE(platform::BitBlt(Dc(to), 0, 0, 4, 3, Dc(from), 0, 0, c.rop));
        EXPECT_EQ(PixelsOf(*to), std::vector<std::uint32_t>(12, c.expected)) << std::hex << c.rop;
        // The stretching path applies the same operation.
        OwnedBitmap stretched = Filled(8, 6, destination);
        // The source has one colour throughout, so the result depends on the operation and not on
        // which pixel the stretch picks.
        ASSERT_TRUE(platform::StretchBlt(Dc(stretched), 0, 0, 8, 6, Dc(from), 0, 0, 4, 3, c.rop));
        EXPECT_EQ(PixelsOf(*stretched), std::vector<std::uint32_t>(48, c.expected));
    }
}

// The calls fail in turn on an unaccepted operation, a width of 0, a negative source height, a
// destination without a bitmap and a source without one. The destination's 7 differs from the
// source's 9, so any drawing would be seen at the end.
TEST(Blits, InvalidArgumentsDrawNothing) {
    OwnedBitmap to = Filled(2, 2, 7);
    OwnedBitmap from = Filled(2, 2, 9);
    EXPECT_FALSE(platform::BitBlt(Dc(to), 0, 0, 2, 2, Dc(from), 0, 0, 0x00660046));
    EXPECT_FALSE(platform::BitBlt(Dc(to), 0, 0, 0, 2, Dc(from), 0, 0, platform::srcCopy));
    EXPECT_FALSE(
        platform::StretchBlt(Dc(to), 0, 0, 2, 2, Dc(from), 0, 0, 2, -1, platform::srcCopy));
    EXPECT_FALSE(platform::BitBlt(DeviceContext::OfBitmap(nullptr), 0, 0, 2, 2, Dc(from), 0, 0,
                                  platform::srcCopy));
    EXPECT_FALSE(platform::BitBlt(Dc(to), 0, 0, 2, 2, DeviceContext(), 0, 0, platform::srcCopy));
    EXPECT_EQ(PixelsOf(*to), std::vector<std::uint32_t>(4, 7));
}

// The back buffer gets a bound picture's copy even when the window has no pixels to take it.
TEST(Blits, MirroredCopyDrawsTheMirrorAlsoWhereTheDestinationHasNone) {
    OwnedBitmap from = Filled(2, 2, 9);
    OwnedBitmap to = Filled(3, 3, 0);
    OwnedBitmap mirror = Filled(3, 3, 0);
    EXPECT_TRUE(platform::StretchBltMirrored(Dc(to), Dc(mirror), 1, 1, 2, 2, Dc(from), 0, 0, 2, 2,
                                             platform::srcCopy));
    const std::vector<std::uint32_t> expected = {0, 0, 0, 0, 9, 9, 0, 9, 9};
    EXPECT_EQ(PixelsOf(*to), expected);
    EXPECT_EQ(PixelsOf(*mirror), expected);

    OwnedBitmap alone = Filled(3, 3, 0);
    // The result speaks for the destination alone: it is false here although the mirror has been
    // drawn. A caller must not take false to mean that nothing changed.
    EXPECT_FALSE(platform::StretchBltMirrored(DeviceContext::OfBitmap(nullptr), Dc(alone), 1, 1, 2,
                                              2, Dc(from), 0, 0, 2, 2, platform::srcCopy));
    EXPECT_EQ(PixelsOf(*alone), expected);
}

// Source 4 x 4 numbered 1..16; destination 4 x 4 of zeros.
TEST(Blits, ClippingKeepsOnlyPixelsInsideBothBitmaps) {
    struct Case {
        int x, y, sourceX, sourceY;
        std::vector<std::uint32_t> expected;
    };
    // Cutting at the left or top moves the start in the source by the same amount. At (-1, -2) the
    // first visible pixel is column 1 of row 2, numbered 2 * 4 + 1 + 1 = 10. A source starting at
    // -1 works the other way round: destination column 1 has nothing to take and stays 0.
    const Case cases[] = {
        {2, 1, 0, 0, {0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 5, 6, 0, 0, 9, 10}},
        {-1, -2, 0, 0, {10, 11, 12, 0, 14, 15, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0, 0, 2, 3, {15, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {1, 0, -1, 0, {0, 0, 1, 2, 0, 0, 5, 6, 0, 0, 9, 10, 0, 0, 13, 14}},
        {5, 0, 0, 0, std::vector<std::uint32_t>(16, 0)},
    };
    OwnedBitmap from(platform::CreateBitmap(4, 4));
    SetPixelsOf(*from, Numbered(16));
    for (const Case& c : cases) {
        OwnedBitmap to(platform::CreateBitmap(4, 4));
        // Succeeds even in the last case, where x = 5 leaves nothing visible: being clipped away
        // entirely is not an error.
        EXPECT_TRUE(platform::BitBlt(Dc(to), c.x, c.y, 4, 4, Dc(from), c.sourceX, c.sourceY,
                                     platform::srcCopy));
        EXPECT_EQ(PixelsOf(*to), c.expected)
            << c.x << "," << c.y << " from " << c.sourceX << "," << c.sourceY;
    }
}

// Destination column x takes source column x * sourceWidth / width, rounded down. From 3 to 6
// columns that gives 0, 0, 1, 1, 2, 2, and from 6 to 3 it gives 0, 2, 4, so the values 1, 3, 5
// remain and nothing is averaged.
TEST(Blits, StretchingPicksTheNearestSourcePixel) {
    OwnedBitmap from(platform::CreateBitmap(3, 1));
    SetPixelsOf(*from, {1, 2, 3});
    OwnedBitmap wide(platform::CreateBitmap(6, 2));
    ASSERT_TRUE(
        platform::StretchBlt(Dc(wide), 0, 0, 6, 2, Dc(from), 0, 0, 3, 1, platform::srcCopy));
    EXPECT_EQ(PixelsOf(*wide), (std::vector<std::uint32_t>{1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3}));

    OwnedBitmap row(platform::CreateBitmap(6, 1));
    SetPixelsOf(*row, {1, 2, 3, 4, 5, 6});
    OwnedBitmap narrow(platform::CreateBitmap(3, 1));
    ASSERT_TRUE(
        platform::StretchBlt(Dc(narrow), 0, 0, 3, 1, Dc(row), 0, 0, 6, 1, platform::srcCopy));
    EXPECT_EQ(PixelsOf(*narrow), (std::vector<std::uint32_t>{1, 3, 5}));

    // Clipped at the destination's left edge, the visible part keeps its place in the stretch.
    OwnedBitmap clipped(platform::CreateBitmap(4, 1));
    // Column 0 of the bitmap is column 2 of the six-wide stretch, and 2 * 3 / 6 = 1 picks the
    // value 2. Scaling only after the clipping would start again at 1.
    ASSERT_TRUE(
        platform::StretchBlt(Dc(clipped), -2, 0, 6, 1, Dc(from), 0, 0, 3, 1, platform::srcCopy));
    EXPECT_EQ(PixelsOf(*clipped), (std::vector<std::uint32_t>{2, 2, 3, 3}));
}

// Copying downwards from the top row would read rows already overwritten and repeat 1, 2, 3, 4 all
// the way down, so source pixels must be read before they are replaced.
TEST(Blits, OverlappingCopyWithinOneBitmapReadsTheOriginalPixels) {
    OwnedBitmap bitmap(platform::CreateBitmap(4, 4));
    SetPixelsOf(*bitmap, Numbered(16));
    // The scroll the game does: everything down one row.
    ASSERT_TRUE(platform::BitBlt(Dc(bitmap), 0, 1, 4, 3, Dc(bitmap), 0, 0, platform::srcCopy));
    EXPECT_EQ(PixelsOf(*bitmap),
              (std::vector<std::uint32_t>{1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // The top row still holds 1, 2, 3, 4 after the scroll. Combined with itself one column to the
    // right it becomes 1, 3, 3, 7.
    ASSERT_TRUE(platform::BitBlt(Dc(bitmap), 1, 0, 3, 1, Dc(bitmap), 0, 0, platform::srcPaint));
    const std::vector<std::uint32_t> pixels = PixelsOf(*bitmap);
    EXPECT_EQ(std::vector<std::uint32_t>(pixels.begin(), pixels.begin() + 4),
              (std::vector<std::uint32_t>{1, 2 | 1, 3 | 2, 4 | 3}));
}

TEST(Blits, FillBlackIsClipped) {
    OwnedBitmap bitmap = Filled(3, 2, 5);
    platform::FillBlack(Dc(bitmap), 1, -1, 10, 2);
    EXPECT_EQ(PixelsOf(*bitmap), (std::vector<std::uint32_t>{5, 0, 0, 5, 5, 5}));
    // Wholly beside it, on every side, nothing changes.
    for (auto [x, y] : {std::pair{-6, 0}, {4, 0}, {0, -6}, {0, 3}}) {
        platform::FillBlack(Dc(bitmap), x, y, 2, 2);
        EXPECT_EQ(PixelsOf(*bitmap), (std::vector<std::uint32_t>{5, 0, 0, 5, 5, 5}))
            << x << "," << y;
    }
}

}  // namespace
