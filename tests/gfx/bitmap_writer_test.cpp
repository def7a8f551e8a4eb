/*
 * Checks WriteBitmapFile from three sides: the bytes of the file it writes, the picture
 * LoadBitmapFromFile gets back from it, and what a refusal or failure leaves behind. The tests
 * fill bitmaps with stored 0x00RRGGBB values, write them under relative names and read them back
 * raw or as bitmaps. The list of shown error boxes outlives a call, so the fixture empties it
 * before each test. The last test takes the same round trip through Canvas.
 */
#include "gfx/bitmap_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "gfx/canvas.h"
#include "gfx/fixtures.h"
#include "platform/raster/image.h"
#include "platform/window/messagebox.h"
#include "support/test_support.h"

namespace {

using testing_support::PixelsOf;
using testing_support::SetPixelsOf;

using gfx_fixtures::OwnedBitmap;
using testing_support::ReadFile;
using testing_support::TempWorkDir;

// Builds the number from its last byte down, as the file is little-endian: 3E 00 00 00 gives 62.
// The cast to an unsigned byte keeps 0xFF from being sign-extended where char is signed. The bytes
// must exist; nothing here checks the range.
std::uint32_t Le(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

OwnedBitmap Bitmap(int width, int height, std::uint32_t stored) {
    OwnedBitmap bitmap(platform::CreateBitmap(width, height));
    SetPixelsOf(*bitmap, std::vector<std::uint32_t>(std::size_t(bitmap->Width()) * bitmap->Height(),
                                                    stored));
    return bitmap;
}

class Writer : public ::testing::Test {
  protected:
    // A box left by an earlier test would upset the checks for no box or for exactly two.
    void SetUp() override { platform::ForgetShownErrorBoxes(); }
    TempWorkDir dir;
};

TEST_F(Writer, HeadersStridesAndOffsetsAtEveryDepth) {
    struct Case {
        int depth, width, height, stride, offBits;
    };
    // Rows are padded to 4 bytes: 33 pixels of 1 bit need 5 bytes and take 8, 5 pixels of 24 bits
    // need 15 and take 16. The pixels start after 54 header bytes and 4 bytes per palette entry:
    // 54 + 4 * 16 = 118 at 4 bits, 54 + 4 * 256 = 1078 at 8.
    for (Case c : {Case{1, 1, 2, 4, 62}, Case{1, 33, 2, 8, 62}, Case{4, 9, 3, 8, 118},
                   Case{8, 5, 3, 8, 1078}, Case{16, 3, 2, 8, 54}, Case{24, 5, 2, 16, 54},
                   Case{32, 40, 30, 160, 54}}) {
        OwnedBitmap bitmap = Bitmap(c.width, c.height, 0x00808080);
        ASSERT_EQ(WriteBitmapFile(bitmap.get(), "out.bmp", c.depth), 1) << c.depth;
        const std::string file = ReadFile("out.bmp");
        const std::size_t size = c.offBits + static_cast<std::size_t>(c.stride) * c.height;
        EXPECT_EQ(file.size(), size) << c.depth;
        // The reads below go up to byte 37, so a shorter file must end the test here.
        ASSERT_GE(file.size(), 54u);
        EXPECT_EQ(file.substr(0, 2), "BM");
        EXPECT_EQ(Le(file, 2, 4), size);                  // bfSize
        EXPECT_EQ(Le(file, 6, 4), 0u);                    // both reserved fields
        EXPECT_EQ(Le(file, 10, 4), unsigned(c.offBits));  // bfOffBits
        EXPECT_EQ(Le(file, 14, 4), 40u);                  // biSize
        EXPECT_EQ(Le(file, 18, 4), unsigned(c.width));    // biWidth
        EXPECT_EQ(Le(file, 22, 4), unsigned(c.height));   // biHeight
        EXPECT_EQ(Le(file, 26, 2), 1u);                   // biPlanes
        EXPECT_EQ(Le(file, 28, 2), unsigned(c.depth));    // biBitCount
        EXPECT_EQ(Le(file, 30, 4), 0u);                   // biCompression
        EXPECT_EQ(Le(file, 34, 4), size - c.offBits);     // biSizeImage
    }
    EXPECT_TRUE(platform::ShownErrorBoxes().empty());
}

TEST_F(Writer, EveryDepthReadsBackWithItsColours) {
    // Top row: black, white; bottom row: red, blue (stored 0x00RRGGBB) - in every fixed palette.
    OwnedBitmap bitmap(platform::CreateBitmap(2, 2));
    SetPixelsOf(*bitmap, {0, 0x00FFFFFF, 0x00FF0000, 0x000000FF});
    // Depth 1 is left out, as red and blue cannot survive it. Channels of only 0 and 0xFF lose
    // nothing at 16 bits.
    for (int depth : {4, 8, 16, 24, 32}) {
        ASSERT_EQ(WriteBitmapFile(bitmap.get(), "out.bmp", depth), 1);
        OwnedBitmap back(platform::LoadBitmapFromFile("out.bmp"));
        ASSERT_NE(back, nullptr) << depth;
        EXPECT_EQ(PixelsOf(*back), PixelsOf(*bitmap)) << depth;
    }
    // One bit: each colour becomes the nearer of black and white.
    OwnedBitmap greys(platform::CreateBitmap(3, 1));
    // Red is nearer to black: its squared distance is 255 * 255 from black, but twice that from
    // white.
    SetPixelsOf(*greys, {0x00202020, 0x00E0E0E0, 0x00FF0000});
    ASSERT_EQ(WriteBitmapFile(greys.get(), "out.bmp", 1), 1);
    OwnedBitmap back(platform::LoadBitmapFromFile("out.bmp"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(PixelsOf(*back), (std::vector<std::uint32_t>{0, 0x00FFFFFF, 0}));
}

TEST_F(Writer, DepthZeroIsTheBitmapsOwnAndOtherDepthsAreRefusedSilently) {
    OwnedBitmap bitmap = Bitmap(3, 3, 0x00123456);
    ASSERT_EQ(WriteBitmapFile(bitmap.get(), "own.bmp", 0), 1);
    EXPECT_EQ(Le(ReadFile("own.bmp"), 28, 2), 32u);
    // A refused depth returns 0 without a box, unlike the failures in the next test, and must not
    // create the file either.
    for (int depth : {2, 12, 64, -1}) {
        EXPECT_EQ(WriteBitmapFile(bitmap.get(), "other.bmp", depth), 0) << depth;
    }
    EXPECT_FALSE(std::filesystem::exists("other.bmp"));
    EXPECT_TRUE(platform::ShownErrorBoxes().empty());
}

TEST_F(Writer, FailuresShowTheirMessageAndLeaveNoFile) {
    OwnedBitmap bitmap = Bitmap(3, 3, 0x00123456);
    EXPECT_EQ(WriteBitmapFile(bitmap.get(), "no\\such\\folder\\out.bmp", 32), 0);
    EXPECT_EQ(WriteBitmapFile(nullptr, "empty.bmp", 32), 0);
    // The boxes come in the order of the calls: the missing folder gives the message about opening
    // the file, the null bitmap the one about changing the number of colours.
    const auto boxes = platform::ShownErrorBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "ファイルを開くことができませんでした");
    EXPECT_EQ(boxes[1].text, "色数変更に失敗しました");
    for (const auto& box : boxes) EXPECT_EQ(box.caption, "エラー");
    EXPECT_FALSE(std::filesystem::exists("no"));
    EXPECT_FALSE(std::filesystem::exists("empty.bmp"));
}

TEST_F(Writer, WritingAgainReplacesTheFile) {
    OwnedBitmap big = Bitmap(8, 8, 1), small = Bitmap(2, 2, 2);
    ASSERT_EQ(WriteBitmapFile(big.get(), "out.bmp", 32), 1);
    ASSERT_EQ(WriteBitmapFile(small.get(), "out.bmp", 32), 1);
    // The first file had 54 + 8 * 8 * 4 = 310 bytes; a write that did not truncate it would leave
    // that size.
    EXPECT_EQ(ReadFile("out.bmp").size(), 54u + 16u);
}

TEST_F(Writer, SavedMaskLoadsBackPixelExact) {
    Canvas mask, loaded;
    Canvas blank;
    blank.CreateBlank(0, 0, 40, 30);
    ASSERT_EQ(mask.Grab(0, 0, 40, 30, blank), 1);
    // 40 is no multiple of 3, so the white pixels shift from row to row, and a picture saved
    // upside down would not match.
    for (int i = 0; i < 40 * 30; i += 3) mask.PutPixel(i % 40, i / 40, 0x00FFFFFF);
    std::filesystem::create_directories("bmp/msk");
    ASSERT_EQ(mask.SaveBitmapFile("bmp\\msk\\chr25-1-ms.bmp"), 1);

    const std::string file = ReadFile("bmp/msk/chr25-1-ms.bmp");
    // 54 + 40 * 30 * 4 bytes: the mask is saved with 32 bits per pixel and no palette.
    ASSERT_EQ(file.size(), 4854u);
    // The bottom row comes first: pixel 1160, (0, 29), is black and 1161 white.
    EXPECT_EQ(file.substr(54, 4), std::string("\0\0\0\0", 4));
    EXPECT_EQ(file.substr(54 + 4, 4), std::string("\xFF\xFF\xFF\0", 4));

    ASSERT_EQ(loaded.LoadBitmapFile("bmp\\msk\\chr25-1-ms.bmp"), 1);
    EXPECT_EQ(PixelsOf(*loaded.Bitmap()), PixelsOf(*mask.Bitmap()));
}

}  // namespace
