#include "combat/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "combat/entity_table.h"
#include "combat/playfield.h"
#include "gfx/assets.h"
#include "gfx/fixtures.h"
#include "platform/raster/raster.h"
#include "support/test_support.h"

namespace {

using gfx_fixtures::Fill;
using platform::ColorRef;

constexpr ColorRef red = 0x0000FF;
constexpr ColorRef green = 0x00FF00;
constexpr ColorRef blue = 0xFF0000;
constexpr ColorRef gray = 0x808080;
constexpr ColorRef white = 0xFFFFFF;
constexpr ColorRef yellow = 0x00FFFF;

// A sprite of one colour with a fully opaque mask.
void MakeSprite(int type, int frame, int size, ColorRef color) {
    Fill(spriteImages[SpriteIndex(type, frame)], size, size, color);
    Fill(spriteMasks[SpriteIndex(type, frame)], size, size, 0);
}

ColorRef PixelOf(const Canvas& canvas, int x, int y) {
    return platform::GetPixel(platform::DeviceContext::OfBitmap(canvas.Bitmap()), x, y);
}

std::vector<int> Order() {
    const DrawOrder order = SpriteDrawOrder();
    return {order.slots.begin(), order.slots.begin() + order.count};
}

class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        entityType.fill(0);
        entityFrame.fill(0);
        entityX.fill(0);
        entityY.fill(0);
        stageMap.fill(0);
        Fill(frameCanvas, 512, 474, 0);
        Fill(backdropCanvas, 512, 474, 0);
        // The top dotMove rows of frameCanvas keep the composed frame after the scroll: with
        // dotMove 16 and no tile pictures the sprites of a frame stay readable in rows 0..15.
        dotMove = 16;
        rowSubSteps = 1;
        scrollStep = 1;
        mapRow = 1;
    }
    static void Place(int slot, std::int16_t type, std::int16_t frame, double x, double y) {
        entityType[slot] = type;
        entityFrame[slot] = frame;
        entityX[slot] = x;
        entityY[slot] = y;
    }
};

}  // namespace

TEST_F(RenderTest, OrderFollowsTheLargeTargetSlot) {
    for (int s : {0, 1, 7, 51, 60, 61, 77, 97, 98, 100}) Place(s, 5, 1, 0, 0);
    entityType[97] = groundBlastType;
    entityType[100] = groundBlastType;
    EXPECT_EQ(Order(), (std::vector<int>{100, 98, 97, 77, 61, 60, 51, 7, 1, 0}));

    Place(largeTargetSlot, 30, 1, 0, 0);
    EXPECT_EQ(Order(), (std::vector<int>{60, 53, 100, 98, 97, 77, 61, 100, 97, 51, 7, 1, 0}));
}

TEST_F(RenderTest, InvisibleFramesKeepTheirPlace) {
    Place(5, 4, 0, 0, 0);
    Place(4, 4, wreckFrame, 0, 0);
    Place(3, 31, wreckFrame, 10, 0);  // beyond the last sprite row: nothing to draw
    MakeSprite(4, 1, 2, red);
    EXPECT_EQ(Order(), (std::vector<int>{5, 4, 3}));
    RenderFrame();
    for (int x = 0; x < 12; ++x) EXPECT_EQ(PixelOf(frameCanvas, x, 0), 0u) << x;
}

TEST_F(RenderTest, SpritesAreMaskedAndTruncatedTowardZero) {
    MakeSprite(shipType, 1, 2, red);
    // One transparent pixel: black in the sprite, white in the mask.
    const int index = SpriteIndex(shipType, 1);
    spriteImages[index].PutPixel(1, 1, 0);
    spriteMasks[index].PutPixel(1, 1, white);
    frameCanvas.PutPixel(13, 4, gray);
    Place(0, shipType, 1, 12.5, 3);
    Place(1, shipType, 1, -0.5, 8);
    RenderFrame();
    EXPECT_EQ(PixelOf(frameCanvas, 11, 3), 0u);
    EXPECT_EQ(PixelOf(frameCanvas, 12, 3), red);
    EXPECT_EQ(PixelOf(frameCanvas, 13, 3), red);
    EXPECT_EQ(PixelOf(frameCanvas, 14, 3), 0u);
    EXPECT_EQ(PixelOf(frameCanvas, 13, 4), gray);
    EXPECT_EQ(PixelOf(frameCanvas, 0, 8), red);
    EXPECT_EQ(PixelOf(frameCanvas, 1, 8), red);
    EXPECT_EQ(PixelOf(frameCanvas, 2, 8), 0u);
    EXPECT_EQ(PixelOf(backdropCanvas, 12, 3), red);  // saved with the frame's top band
}

TEST_F(RenderTest, PartBlastsCoverThePartsOnlyWithTheLargeTarget) {
    MakeSprite(groundBlastType, 1, 4, blue);
    MakeSprite(21, 1, 4, green);
    Place(97, groundBlastType, 1, 20, 0);
    Place(77, 21, 1, 20, 0);
    RenderFrame();
    EXPECT_EQ(PixelOf(frameCanvas, 21, 1), green);

    Place(largeTargetSlot, 30, 0, 0, 0);
    RenderFrame();
    EXPECT_EQ(PixelOf(frameCanvas, 21, 1), blue);
}

TEST_F(RenderTest, ScrollsTheBackdropAndBringsInTheDueRow) {
    dotMove = 1;
    rowSubSteps = 16;
    Fill(tileImages[3], 16, 16, yellow);
    stageMap[2 * stageMapColumns + 0] = 3;
    stageMap[2 * stageMapColumns + 1] = 259;  // the low 8 bits: tile 3
    stageMap[2 * stageMapColumns + 2] = 51;   // no such tile: nothing drawn
    backdropCanvas.PutPixel(100, 200, white);
    frameCanvas.PutPixel(40, 0, gray);

    scrollStep = 33;  // not a row boundary
    mapRow = 2;
    RenderFrame();
    EXPECT_EQ(PixelOf(frameCanvas, 100, 201), white);
    EXPECT_EQ(PixelOf(frameCanvas, 100, 200), 0u);
    EXPECT_EQ(PixelOf(frameCanvas, 0, 0), 0u);
    EXPECT_EQ(PixelOf(backdropCanvas, 100, 201), white);

    scrollStep = 32;
    RenderFrame();
    EXPECT_EQ(PixelOf(frameCanvas, 100, 202), white);
    EXPECT_EQ(PixelOf(frameCanvas, 0, 15), yellow);
    EXPECT_EQ(PixelOf(frameCanvas, 31, 0), yellow);
    EXPECT_EQ(PixelOf(frameCanvas, 40, 0), gray);
    EXPECT_EQ(PixelOf(frameCanvas, 0, 16), 0u);
    EXPECT_EQ(PixelOf(backdropCanvas, 31, 0), yellow);
}

// Frame after frame, in both canvases, the clean landscape moves down dotMove rows under the
// sprites and the top dotMove rows keep what the frame drew there: every pixel as plain copies of
// one picture onto the other give it.
TEST_F(RenderTest, TheLandscapeMovesDownUnderTheSpritesFrameAfterFrame) {
    rowSubSteps = 16;
    scrollStep = 33;  // no row due
    mapRow = 2;
    MakeSprite(shipType, 1, 2, red);
    Place(0, shipType, 1, 100, 0);    // partly in the top rows: kept there
    Place(1, shipType, 1, 300, 200);  // scrolled away with the frame
    constexpr int width = 512, height = 474;
    for (int move : {1, 4}) {
        dotMove = move;
        std::vector<std::uint32_t> landscape(std::size_t(width) * height);
        for (std::size_t i = 0; i < landscape.size(); ++i)
            landscape[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0x00FFFFFF;
        testing_support::SetPixelsOf(*frameCanvas.Bitmap(), landscape);
        testing_support::SetPixelsOf(*backdropCanvas.Bitmap(), landscape);
        for (int frame = 0; frame < 6; ++frame) {
            std::vector<std::uint32_t> next = landscape;
            for (int slot : {0, 1})
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < 2; ++x)
                        next[std::size_t(entityY[slot] + y) * width + entityX[slot] + x] =
                            platform::SwapRedBlue(red);
            std::copy(landscape.begin(), landscape.end() - std::size_t(move) * width,
                      next.begin() + std::size_t(move) * width);
            landscape = next;
            RenderFrame();
            for (const Canvas* canvas : {&frameCanvas, &backdropCanvas}) {
                const std::vector<std::uint32_t> pixels =
                    testing_support::PixelsOf(*canvas->Bitmap());
                std::size_t wrong = 0;
                for (std::size_t i = 0; i < pixels.size(); ++i) wrong += pixels[i] != landscape[i];
                EXPECT_EQ(wrong, 0u) << (canvas == &frameCanvas ? "frame" : "backdrop")
                                     << ", dotMove " << move << ", frame " << frame;
            }
        }
    }
}
