// Loading the game's pictures and painting the opening landscape on the real window (SDL's dummy
// video driver), in a temporary working directory with small files made here.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "combat/playfield.h"
#include "game/stage.h"
#include "gfx/asset_catalogue.h"
#include "gfx/assets.h"
#include "host/window_host.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"
#include "platform/window/messagebox.h"
#include "support/test_support.h"

using testing_support::ReadFile;
using testing_support::TempWorkDir;
using testing_support::WriteFile;

namespace {

using Rgb = std::uint32_t;  // 0x00RRGGBB, as the window stores pixels

// The window thread ends the process when its window goes, so the program keeps one window.
class WindowEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        std::thread(WindowThread).detach();
        while (windowReady.load() != 1) platform::Sleep(20);
    }
};

void PutLE(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 24-bit bottom-up BMP of w x h pixels coloured by pixel(x, y).
std::string Bmp(int w, int h, const std::function<Rgb(int, int)>& pixel) {
    const int stride = (w * 3 + 3) / 4 * 4;
    std::string out = "BM";
    PutLE(out, 54 + stride * h, 4);  // file size
    PutLE(out, 0, 4);                // reserved
    PutLE(out, 54, 4);               // pixel offset
    PutLE(out, 40, 4);               // info header size
    PutLE(out, w, 4);
    PutLE(out, h, 4);
    PutLE(out, 1, 2);   // planes
    PutLE(out, 24, 2);  // bits per pixel
    for (int i = 0; i < 6; ++i) PutLE(out, 0, 4);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) PutLE(out, pixel(x, y), 3);
        out.append(stride - w * 3, '\0');
    }
    return out;
}

// Black on a diagonal and in the last column: the transparent places of the test sprites.
bool SpriteBlack(int x, int y) {
    return x == y || x == 4;
}
Rgb SpritePixel(int x, int y) {
    return SpriteBlack(x, y) ? 0 : 0x00C08040 + x * 8 + y;
}

std::uint32_t LE32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// A 32-bit mask file of the sprite: its size, and white exactly where the sprite is black.
void ExpectMaskFile(const std::string& file, int w, int h) {
    ASSERT_EQ(file.size(), 54u + 4u * w * h);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(LE32(file, 18), static_cast<std::uint32_t>(w));
    EXPECT_EQ(LE32(file, 22), static_cast<std::uint32_t>(h));
    EXPECT_EQ(LE32(file, 28) & 0xFFFF, 32u);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t stored = LE32(file, 54 + 4 * ((h - 1 - y) * w + x));
            EXPECT_EQ(stored, SpriteBlack(x, y) ? 0x00FFFFFFu : 0u) << x << "," << y;
        }
    }
}

void ExpectMaskCanvas(const Canvas& mask, int w, int h) {
    ASSERT_NE(mask.Bitmap(), nullptr);
    ASSERT_EQ(mask.Width(), w);
    ASSERT_EQ(mask.Height(), h);
    const std::vector<std::uint32_t> pixels = testing_support::PixelsOf(*mask.Bitmap());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            EXPECT_EQ(pixels[y * w + x], SpriteBlack(x, y) ? 0x00FFFFFFu : 0u);
        }
    }
}

constexpr int spriteW = 6, spriteH = 5;

}  // namespace

TEST(LoadAssets, MissingMasksAreWrittenOnceThenLoaded) {
    TempWorkDir dir;
    const std::string sprite = Bmp(spriteW, spriteH, SpritePixel);
    WriteFile("bmp/chr03-2.bmp", sprite);
    WriteFile("bmp/chr31-5.bmp", sprite);
    std::filesystem::create_directories("bmp/msk");
    platform::ForgetShownErrorBoxes();

    LoadAssets();
    EXPECT_TRUE(platform::ShownErrorBoxes().empty());
    for (const char* mask : {"bmp/msk/chr03-2-ms.bmp", "bmp/msk/chr31-5-ms.bmp"}) {
        SCOPED_TRACE(mask);
        ExpectMaskFile(ReadFile(mask), spriteW, spriteH);
    }
    ExpectMaskCanvas(spriteMasks[SpriteIndex(3, 2)], spriteW, spriteH);
    ExpectMaskCanvas(spriteMasks[191], spriteW, spriteH);
    EXPECT_EQ(spriteImages[191].Width(), spriteW);
    EXPECT_EQ(spriteMasks[SpriteIndex(3, 1)].Bitmap(), nullptr);
    for (int unused : {0, 5, 6, 18}) EXPECT_EQ(spriteImages[unused].Bitmap(), nullptr) << unused;

    // A second start takes the mask from its file, whatever it holds, and writes nothing.
    const std::string allBlack = Bmp(spriteW, spriteH, [](int, int) { return Rgb{0}; });
    WriteFile("bmp/msk/chr03-2-ms.bmp", allBlack);
    const auto written = std::filesystem::last_write_time("bmp/msk/chr31-5-ms.bmp");
    LoadAssets();
    EXPECT_EQ(ReadFile("bmp/msk/chr03-2-ms.bmp"), allBlack);
    EXPECT_EQ(std::filesystem::last_write_time("bmp/msk/chr31-5-ms.bmp"), written);
    const Canvas& loaded = spriteMasks[SpriteIndex(3, 2)];
    ASSERT_NE(loaded.Bitmap(), nullptr);
    for (std::uint32_t pixel : testing_support::PixelsOf(*loaded.Bitmap())) EXPECT_EQ(pixel, 0u);
}

TEST(LoadAssets, SpriteWithoutFileGetsNoMask) {
    TempWorkDir dir;
    const std::string mask = Bmp(spriteW, spriteH, [](int, int) { return Rgb{0x00FFFFFF}; });
    WriteFile("bmp/msk/chr05-1-ms.bmp", mask);
    LoadAssets();
    EXPECT_EQ(spriteImages[SpriteIndex(5, 1)].Bitmap(), nullptr);
    EXPECT_EQ(spriteMasks[SpriteIndex(5, 1)].Bitmap(), nullptr);
    EXPECT_EQ(ReadFile("bmp/msk/chr05-1-ms.bmp"), mask);
}

TEST(LoadAssets, MissingMaskFolderReportsEachMaskAndGoesOn) {
    TempWorkDir dir;
    const std::string sprite = Bmp(spriteW, spriteH, SpritePixel);
    WriteFile("bmp/chr04-1.bmp", sprite);
    WriteFile("bmp/chr04-2.bmp", sprite);
    platform::ForgetShownErrorBoxes();

    LoadAssets();
    const auto boxes = platform::ShownErrorBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.text, "ファイルを開くことができませんでした");
        EXPECT_EQ(box.caption, "エラー");
    }
    EXPECT_FALSE(std::filesystem::exists("bmp/msk"));
    // The masks made from the sprites serve this run all the same.
    ExpectMaskCanvas(spriteMasks[SpriteIndex(4, 1)], spriteW, spriteH);
    ExpectMaskCanvas(spriteMasks[SpriteIndex(4, 2)], spriteW, spriteH);
}

TEST(LoadAssets, EmptyFoldersStillComplete) {
    TempWorkDir dir;
    std::filesystem::create_directories("bmp/msk");
    std::filesystem::create_directories("bm2");
    platform::ForgetShownErrorBoxes();
    LoadAssets();
    EXPECT_TRUE(platform::ShownErrorBoxes().empty());
    EXPECT_TRUE(std::filesystem::is_empty("bmp/msk"));
    EXPECT_EQ(frameCanvas.Width(), 512);
    EXPECT_EQ(frameCanvas.Height(), 474);
}

namespace {

// Each tile one colour of its own, none of them black.
Rgb TileColor(int tile) {
    return 0x00102030 + static_cast<Rgb>(tile) * 0x00030507;
}

// The opening screen in the back buffer: tile places of tileAt(row, col), black below y 474.
void ExpectOpeningScreen(const std::function<int(int, int)>& tileAt) {
    int wrong = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 512; ++x) {
            const int tile = y < 474 ? tileAt(y / 16, x / 16) : -1;
            const Rgb expected = tile >= 0 && tile <= 50 ? TileColor(tile) : 0;
            const Rgb stored = platform::SwapRedBlue(platform::GetPixel(screenDC, x, y));
            if (stored != expected && ++wrong <= 5) {
                ADD_FAILURE() << "pixel " << x << "," << y << " expected tile " << tile;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

class OpeningScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int tile = 0; tile <= 50; ++tile) {
            WriteFile("bm2/" + TilePath(tile).substr(4),
                      Bmp(16, 16, [tile](int, int) { return TileColor(tile); }));
        }
        LoadAssets();
        rowSubSteps = 16;
        scrollStart = 0;
    }

    // Paints the opening landscape over a black frame and puts it on the screen at the top.
    void Paint() {
        ClearScreen();
        frameCanvas.CreateBlank(0, 0, 512, 474);
        FillOpeningBackdrop();
        frameCanvas.PutToScreen(0, 0, 0);
    }

    TempWorkDir dir;
};

int StageTile(int row, int col) {
    return (row * 3 + col) % 51;
}

}  // namespace

TEST_F(OpeningScreenTest, LongStageShowsItsFirstThirtyRows) {
    std::string stage;
    for (int r = 0; r < 40; ++r) {
        for (int c = 0; c < 33; ++c) {
            // Tile 51 draws nothing; 300 is tile 44.
            const int cell = r == 2 && c == 3 ? 51 : r == 4 && c == 5 ? 300 : StageTile(r, c);
            stage += std::to_string(cell) + (c < 32 ? "," : "\r\n");
        }
    }
    WriteFile("AREA1.csv", stage);
    LoadStageMap();
    ASSERT_EQ(stageLastRow, 39);

    Paint();
    EXPECT_EQ(scrollStart, 0);
    ExpectOpeningScreen([](int r, int c) {
        return r == 2 && c == 3 ? 51 : r == 4 && c == 5 ? 44 : StageTile(r, c);
    });
}

TEST_F(OpeningScreenTest, ShortStageShowsPlainGround) {
    std::string stage;
    for (int r = 0; r < 20; ++r) stage += "1,2,3\r\n";
    WriteFile("AREA1.csv", stage);
    LoadStageMap();

    Paint();
    EXPECT_EQ(scrollStart, 19 * 16);
    ExpectOpeningScreen([](int, int) { return 20; });
}

TEST_F(OpeningScreenTest, MissingStageIsOneRowOfPlainGround) {
    LoadStageMap();
    EXPECT_EQ(stageLastRow, 0);
    Paint();
    EXPECT_EQ(scrollStart, 0);
    ExpectOpeningScreen([](int, int) { return 20; });
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new WindowEnvironment);
    // Leave without global destructors: the window thread is still running.
    platform::ExitProcess(RUN_ALL_TESTS());
}
