#include "platform/display/whole_scale.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using platform::FitWholeScale;
using platform::PixelArea;
using platform::PixelBuffer;
using platform::PixelRect;
using platform::WholeScale;

TEST(WholeScale, TheLargestWholeFactorThatFitsIsCentred) {
    const struct {
        int width, height, areaWidth, areaHeight;
        int factor, left, top;
    } cases[] = {
        {640, 490, 1600, 1200, 2, 160, 110},  // height allows 2, width 2
        {640, 490, 2000, 1500, 3, 40, 15},   {640, 490, 1920, 1080, 2, 320, 50},  // height decides
        {640, 490, 3840, 2160, 4, 640, 100}, {640, 490, 1280, 980, 2, 0, 0},      // fits exactly
        {640, 490, 1279, 980, 1, 319, 245},   // one pixel short of 2
        {640, 490, 1024, 768, 1, 192, 139},   // odd room: the spare pixel goes right and down
        {638, 465, 1600, 1200, 2, 162, 135},  // a client area inside a frame
        {640, 490, 600, 400, 1, -20, -45},    // larger than the area: 1, overhanging both sides
        {640, 490, 640, 490, 1, 0, 0},
    };
    for (const auto& c : cases) {
        const WholeScale placement = FitWholeScale(c.width, c.height, c.areaWidth, c.areaHeight);
        EXPECT_EQ(placement.factor, c.factor) << c.areaWidth << " x " << c.areaHeight;
        EXPECT_EQ(placement.left, c.left) << c.areaWidth << " x " << c.areaHeight;
        EXPECT_EQ(placement.top, c.top) << c.areaWidth << " x " << c.areaHeight;
    }
}

// Sharp, what is fitted fills the tighter side, centred, the picture's size on the area the same
// scale; a whole factor is today's placement, and nothing comes where only smaller would fit.
TEST(WholeScale, SharpFitsTheTighterSideAtAnyScale) {
    const struct {
        int fitWidth, fitHeight, areaWidth, areaHeight;
        std::optional<WholeScale> placement;
    } cases[] = {
        {512, 474, 1366, 768, WholeScale{1, 268, 0, 1036, 793}},    // 768 / 474: 1.62
        {512, 474, 1280, 800, WholeScale{1, 208, 0, 1080, 827}},    // 1.69
        {512, 474, 1920, 1080, WholeScale{2, 377, 0, 1458, 1116}},  // 2.28
        {512, 474, 1536, 1422, WholeScale{3, 0, 0}},                // exactly 3: whole
        {640, 490, 960, 735, WholeScale{1, 0, 0, 960, 735}},        // 1.5, all of it
        {640, 490, 1280, 980, WholeScale{2, 0, 0}},
        {640, 490, 800, 2000, WholeScale{1, 0, 694, 800, 612}},  // the width is tighter
        {640, 490, 640, 490, WholeScale{1, 0, 0}},
        {640, 490, 639, 490, std::nullopt},  // smaller than itself
        {0, 490, 1920, 1080, std::nullopt},
        {640, 490, 1 << 30, 1 << 30, std::nullopt},  // beyond what can be drawn
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            platform::FitSharpScale(640, 490, c.fitWidth, c.fitHeight, c.areaWidth, c.areaHeight),
            c.placement)
            << c.fitWidth << " x " << c.fitHeight << " on " << c.areaWidth << " x " << c.areaHeight;
}

// A picture whose every pixel differs, and the area as the rule says it must look.
PixelBuffer Numbered(int width, int height) {
    PixelBuffer picture{width, height, std::vector<std::uint32_t>(std::size_t(width) * height)};
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = 0x00010203u * std::uint32_t(i + 1);
    return picture;
}

std::uint32_t Expected(const PixelBuffer& picture, const WholeScale& placement, int x, int y) {
    const int px = x - placement.left, py = y - placement.top;
    if (px < 0 || py < 0 || px >= picture.width * placement.factor ||
        py >= picture.height * placement.factor)
        return 0;
    return picture
        .pixels[std::size_t(py / placement.factor) * picture.width + px / placement.factor];
}

constexpr int areaWidth = 40, areaHeight = 30, pitch = 43;  // rows end in 3 pixels not ours
constexpr std::uint32_t untouched = 0xDEADBEEF;
// A picture of 7 x 5 placed on that area: eight inside; two cut mid-square, on the left and top,
// then on the right and bottom; three wholly outside.
constexpr WholeScale placements[] = {
    {1, 0, 0}, {1, 33, 25}, {2, 13, 10}, {3, 9, 7},  {4, 6, 5},  {5, 2, 2},     {6, 4, 0},
    {7, 0, 0}, {2, -3, -1}, {3, 30, 22}, {1, -7, 0}, {2, 40, 0}, {4, -30, -20},
};

TEST(WholeScale, EveryPixelBecomesASquareAndEverythingElseIsBlack) {
    const PixelBuffer picture = Numbered(7, 5);
    for (const WholeScale& placement : placements) {
        std::vector<std::uint32_t> pixels(std::size_t(pitch) * areaHeight, untouched);
        platform::DrawWholeScaled(picture, placement,
                                  PixelArea{pixels.data(), areaWidth, areaHeight, pitch});
        int wrong = 0;
        for (int y = 0; y < areaHeight; ++y) {
            for (int x = 0; x < pitch; ++x) {
                const std::uint32_t want =
                    x < areaWidth ? Expected(picture, placement, x, y) : untouched;
                if (pixels[std::size_t(y) * pitch + x] != want && wrong++ < 3)
                    ADD_FAILURE() << "factor " << placement.factor << " at " << placement.left
                                  << "," << placement.top << ": pixel " << x << "," << y;
            }
        }
        EXPECT_EQ(wrong, 0) << "factor " << placement.factor << " at " << placement.left << ","
                            << placement.top;
    }
}

// What changed of the picture is drawn alone: its squares as the whole would have them, every
// other pixel of the area as it was, and the part of the area drawn said.
TEST(WholeScale, APartDrawsItsOwnSquaresAndNothingElse) {
    const PixelBuffer picture = Numbered(7, 5);
    const PixelRect parts[] = {
        {2, 1, 5, 4}, {0, 0, 7, 5}, {6, 4, 7, 5}, {-2, -1, 3, 9}, {3, 2, 3, 4}};
    for (const WholeScale& placement : placements) {
        for (const PixelRect& part : parts) {
            std::vector<std::uint32_t> pixels(std::size_t(pitch) * areaHeight, untouched);
            const PixelRect drawn = platform::DrawWholeScaledPart(
                picture, placement, part, PixelArea{pixels.data(), areaWidth, areaHeight, pitch});
            PixelRect changed;
            int wrong = 0;
            for (int y = 0; y < areaHeight; ++y) {
                for (int x = 0; x < pitch; ++x) {
                    const int px = (x - placement.left) / placement.factor;
                    const int py = (y - placement.top) / placement.factor;
                    const bool inPart = x < areaWidth && x >= placement.left &&
                                        y >= placement.top && px >= part.left && px < part.right &&
                                        py >= part.top && py < part.bottom && px < picture.width &&
                                        py < picture.height;
                    const std::uint32_t want =
                        inPart ? Expected(picture, placement, x, y) : untouched;
                    wrong += pixels[std::size_t(y) * pitch + x] != want;
                    if (inPart) changed = platform::Union(changed, {x, y, x + 1, y + 1});
                }
            }
            EXPECT_EQ(wrong, 0) << "factor " << placement.factor << " at " << placement.left << ","
                                << placement.top << ", part from " << part.left << "," << part.top;
            EXPECT_TRUE(drawn == changed || (drawn.IsEmpty() && changed.IsEmpty()))
                << "factor " << placement.factor << " at " << placement.left << "," << placement.top
                << ", part from " << part.left << "," << part.top;
        }
    }
}

// Sharp, on black and cut to the area as the whole factors are: a part drawn after a change, over
// what was drawn before, gives the whole drawn anew, and the part of the area drawn said.
TEST(WholeScale, SharpPartsDrawnAfterAChangeGiveTheWholeDrawnAnew) {
    constexpr WholeScale sharp[] = {
        {1, 0, 0, 10, 8}, {1, 3, 2, 12, 7}, {2, -4, -3, 17, 11}, {1, 30, 25, 15, 9}};
    const PixelRect parts[] = {{2, 1, 5, 4}, {0, 0, 7, 5}, {6, 4, 7, 5}, {-2, -1, 3, 9}};
    for (const WholeScale& placement : sharp) {
        PixelBuffer picture = Numbered(7, 5);
        std::vector<std::uint32_t> pixels(std::size_t(pitch) * areaHeight, untouched);
        const PixelArea area{pixels.data(), areaWidth, areaHeight, pitch};
        platform::DrawWholeScaled(picture, placement, area);
        for (const PixelRect& part : parts) {
            const PixelRect cut = platform::Intersection(part, {0, 0, 7, 5});
            for (int y = cut.top; y < cut.bottom; ++y)
                for (int x = cut.left; x < cut.right; ++x) picture.pixels[y * 7 + x] ^= 0x00A5A5A5;
            const std::vector<std::uint32_t> before = pixels;
            const PixelRect drawn = platform::DrawWholeScaledPart(picture, placement, part, area);
            std::vector<std::uint32_t> anew(pixels.size(), untouched);
            platform::DrawWholeScaled(picture, placement,
                                      {anew.data(), areaWidth, areaHeight, pitch});
            EXPECT_EQ(pixels, anew) << placement.left << "," << placement.top << ", part from "
                                    << part.left << "," << part.top;
            for (int y = 0; y < areaHeight; ++y)
                for (int x = 0; x < areaWidth; ++x)
                    if (pixels[std::size_t(y) * pitch + x] != before[std::size_t(y) * pitch + x]) {
                        EXPECT_TRUE(drawn.Contains({x, y, x + 1, y + 1}))
                            << x << "," << y << " changed outside what was said";
                    }
        }
    }
}

}  // namespace
