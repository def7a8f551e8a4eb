/*
 * Checks the mask that BuildSpriteMask draws into frameCanvas from the picture in scratchPicture.
 * MaskOf runs the whole path: it writes a bitmap file, paints the frame in a marker colour, loads
 * the file, builds the mask and returns the frame's pixels. The frame has to be painted before the
 * build, because the tests read the marker as proof that a pixel was left alone.
 */
#include "gfx/sprite_mask.h"

#include <gtest/gtest.h>

#include "gfx/assets.h"
#include "gfx/fixtures.h"
#include "support/test_support.h"

namespace {

// Differs from both mask colours, 0 and white, so a pixel that was never written cannot pass for a
// masked one.
constexpr std::uint32_t untouched = 0x00000007;
constexpr std::uint32_t white = 0x00FFFFFF;

// frameCanvas as 64 x 48 pixels of one colour, so that every pixel the mask leaves alone shows.
void PrepareFrame() {
    Canvas source;
    source.CreateBlank(0, 0, 64, 48);
    testing_support::SetPixelsOf(*source.Bitmap(), std::vector<std::uint32_t>(64 * 48, untouched));
    ASSERT_EQ(frameCanvas.Grab(0, 0, 64, 48, source), 1);
}

std::vector<std::uint32_t> MaskOf(int width, int height, const std::vector<std::uint32_t>& sprite) {
    testing_support::TempWorkDir dir;
    testing_support::WriteFile("sprite.bmp", gfx_fixtures::BmpFile(width, height, sprite));
    PrepareFrame();
    EXPECT_EQ(scratchPicture.Load("sprite.bmp"), 1);
    BuildSpriteMask();
    return testing_support::PixelsOf(*frameCanvas.Bitmap());
}

TEST(SpriteMask, OnlyExactBlackIsTransparent) {
    // Stored 0x00000001 is the colour reference 0x00010000: almost black, and opaque.
    const std::vector<std::uint32_t> sprite = {0,          0x00000001, 0x00FFFFFF,
                                               0x00010101, 0,          0x00800000};
    // The result is the whole 64-pixel-wide frame, so sprite pixel (1, 1) is at index 65 here but
    // at index 4 in expected.
    const std::vector<std::uint32_t> frame = MaskOf(3, 2, sprite);
    const std::vector<std::uint32_t> expected = {white, 0, 0, 0, white, 0};
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col) {
            EXPECT_EQ(frame[row * 64 + col], expected[row * 3 + col]) << col << "," << row;
        }
    }
}

TEST(SpriteMask, FillsExactlyTheSpritesRectangleOfTheFrame) {
    struct Case {
        std::uint32_t spriteColour, maskColour;
    };
    for (Case c : {Case{0, white}, Case{0x00123456, 0}}) {
        const std::vector<std::uint32_t> frame =
            MaskOf(40, 30, std::vector<std::uint32_t>(40 * 30, c.spriteColour));
        // Counting gives one failure per case instead of up to 3072. The sprite covers 1200
        // pixels, and the other 1872 must still hold the marker.
        int wrong = 0;
        for (int row = 0; row < 48; ++row) {
            for (int col = 0; col < 64; ++col) {
                const bool inside = col < 40 && row < 30;
                if (frame[row * 64 + col] != (inside ? c.maskColour : untouched)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << std::hex << c.spriteColour;
    }
}

}  // namespace
