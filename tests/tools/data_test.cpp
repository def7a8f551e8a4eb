// The committed data decodes the way the game loads it, with the sizes its rules rely on.
#include <gtest/gtest.h>

#include "support/test_support.h"

#include <filesystem>
#include <memory>
#include <string>

#include "platform/raster/image.h"

namespace {

using testing_support::PixelsOf;
using testing_support::SetPixelsOf;

namespace fs = std::filesystem;

// Owns one bitmap from the source tree's data folder and deletes it at the end of the scope. A
// failed load leaves the pointer null, so tests assert on it before using it.
struct Loaded {
    std::unique_ptr<platform::Bitmap, void (*)(platform::BitmapHandle)> bitmap{
        nullptr, platform::DeleteBitmap};
    // The path starts at the source directory, so the tests do not depend on the working
    // directory.
    explicit Loaded(const std::string& relative)
        : bitmap(platform::LoadBitmapFromFile(fs::path(VANTORBEL_SOURCE_DIR) / "data" / relative),
                 platform::DeleteBitmap) {}
};

TEST(Data, SpritesDecodeAtTheSizesTheRulesAssume) {
    struct Case {
        const char* file;
        int width, height;
    };
    const Case cases[] = {
        {"bmp/chr25-1.bmp", 32, 32}, {"bmp/chr25-2.bmp", 32, 32}, {"bmp/chr25-3.bmp", 32, 32},
        {"bmp/chr28-1.bmp", 32, 32}, {"bmp/chr28-2.bmp", 32, 32}, {"bmp/chr28-3.bmp", 32, 32},
        {"bmp/chr28-4.bmp", 32, 32}, {"bmp/chr27-1.bmp", 32, 32}, {"bmp/chr23-1.bmp", 64, 64},
        {"bmp/chr20-1.bmp", 32, 32}, {"bmp/chr20-5.bmp", 32, 32},
    };
    for (const Case& c : cases) {
        const Loaded sprite(c.file);
        // ASSERT, not EXPECT, because the next lines dereference the pointer. One sprite that does
        // not load therefore ends the whole test.
        ASSERT_NE(sprite.bitmap, nullptr) << c.file;
        EXPECT_EQ(sprite.bitmap->Width(), c.width) << c.file;
        EXPECT_EQ(sprite.bitmap->Height(), c.height) << c.file;
    }
    // This picture has only upper bounds: it may be smaller than 330 × 64, but not larger.
    const Loaded waiting("bmp/chr25-5.bmp");
    ASSERT_NE(waiting.bitmap, nullptr);
    EXPECT_LE(waiting.bitmap->Width(), 330);
    EXPECT_LE(waiting.bitmap->Height(), 64);
}

TEST(Data, EveryTileDecodesAtSixteenSquare) {
    for (int n = 0; n <= 50; ++n) {
        // Names have two digits, so 7 gives bm2/07.bmp and 50 gives bm2/50.bmp.
        const std::string file = "bm2/" + std::to_string(n / 10) + std::to_string(n % 10) + ".bmp";
        const Loaded tile(file);
        ASSERT_NE(tile.bitmap, nullptr) << file;
        EXPECT_EQ(tile.bitmap->Width(), 16) << file;
        EXPECT_EQ(tile.bitmap->Height(), 16) << file;
    }
}

// A mask is white exactly where its picture is black.
TEST(Data, SinglePicturesAndTheirMasksMatch) {
    std::vector<std::pair<std::string, std::string>> pairs = {
        {"bmp/player.bmp", "bmp/m-player.bmp"}, {"bmp/gameober.bmp", "bmp/m-gameover.bmp"}};
    // The digits' masks take a plain m with no dash: 3 pairs bmp/3.bmp with bmp/m3.bmp.
    for (int n = 0; n <= 9; ++n)
        pairs.push_back(
            {"bmp/" + std::to_string(n) + ".bmp", "bmp/m" + std::to_string(n) + ".bmp"});
    for (const auto& [pictureFile, maskFile] : pairs) {
        const Loaded picture(pictureFile), mask(maskFile);
        ASSERT_NE(picture.bitmap, nullptr) << pictureFile;
        ASSERT_NE(mask.bitmap, nullptr) << maskFile;
        // Equal sizes must hold before the loop below, which uses one index for both pixel lists.
        ASSERT_EQ(picture.bitmap->Width(), mask.bitmap->Width()) << maskFile;
        ASSERT_EQ(picture.bitmap->Height(), mask.bitmap->Height()) << maskFile;
        const std::vector<std::uint32_t> picturePixels = PixelsOf(*picture.bitmap);
        const std::vector<std::uint32_t> maskPixels = PixelsOf(*mask.bitmap);
        // Only pure black counts as background: a picture pixel of 0x000001 still needs a mask
        // pixel of 0. The first mismatch ends the test, so a wrong mask does not print a message
        // for every pixel.
        for (std::size_t i = 0; i < picturePixels.size(); ++i)
            ASSERT_EQ(maskPixels[i], picturePixels[i] == 0 ? 0xFFFFFFu : 0u)
                << maskFile << " pixel " << i;
    }
}

}  // namespace
