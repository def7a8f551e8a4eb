// The sharp enlargement against an exact model: each pixel of the enlargement the average of the
// picture's pixels under it, weighted by the area each covers of it, worked out in doubles. Over a
// table of factors, on random pictures: every pixel within a small tolerance of the model, every
// pixel that lies inside one picture pixel exactly that pixel, a whole factor exactly the
// whole-number enlargement, a part drawn after a change the same as the whole drawn anew, and any
// rectangle drawn alone that rectangle of the whole.
//
// Each of these faults, made on purpose, fails the model test:
//   - the shares swapped, the first picture pixel given what the next covers;
//   - each byte's blend unrounded (truncated);
//   - sampling at each pixel's centre (plain bilinear) rather than by area;
//   - the rows kept from the last draw reused after the picture changed;
//   - the part a change reaches ending a pixel short, where it ends inside one;
//   - the picture pixel after the last one a cut reads across left out of its blend;
//   - a row cut at the top copied from the row above the cut, outside what is drawn.
#include "platform/raster/sharp_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using platform::PixelRect;
using platform::SharpScale;

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    Picture(int width, int height, std::uint32_t fill = 0)
        : width(width), height(height), pixels(std::size_t(width) * height, fill) {}
    std::uint32_t& At(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

void Randomise(Picture& picture, const PixelRect& part, std::mt19937& random) {
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left; x < part.right; ++x) picture.At(x, y) = random();
}

Picture Enlarged(SharpScale& scale, const Picture& picture, int width, int height) {
    Picture out(width, height, 0xDEADBEEF);
    scale.Draw(picture.pixels.data(), picture.width, platform::WholeArea(width, height),
               out.pixels.data(), width);
    return out;
}

// Along a side: the shares of the picture pixels under enlargement pixel d, as exact fractions of
// it; the pixel lies inside one picture pixel where there is one share.
struct Share {
    int pixel;
    double part;
};
std::vector<Share> SharesOf(int d, int pictureSide, int side) {
    std::vector<Share> shares;
    const double from = double(d) * pictureSide / side, to = double(d + 1) * pictureSide / side;
    for (int i = static_cast<int>(from); i < pictureSide && i < to; ++i) {
        const double covered = std::min(to, i + 1.0) - std::max(from, double(i));
        if (covered > 1e-12) shares.push_back({i, covered / (to - from)});
    }
    return shares;
}
bool InsideOne(int d, int pictureSide, int side) {
    // Exactly, in whole numbers: no picture edge strictly inside [d, d + 1).
    const std::int64_t from = std::int64_t(d) * pictureSide, to = from + pictureSide;
    const std::int64_t edge = (from / side + 1) * side;
    return edge >= to;
}

double Byte(std::uint32_t pixel, int byte) {
    return double((pixel >> (8 * byte)) & 0xFF);
}

struct Factor {
    double factor;
    bool whole;
};
constexpr Factor factors[] = {{1.25, false}, {1.5, false}, {1.62, false}, {1.69, false},
                              {2.28, false}, {3, true},    {4.5, false}};
struct Size {
    int width, height;
};
constexpr Size pictureSizes[] = {{40, 30}, {37, 23}, {64, 49}};

// A byte's share is rounded to 256ths, once across and once down.
constexpr double tolerance = 2.0;

TEST(SharpScale, EveryPixelIsTheAreaWeightedAverageOfThePictureUnderIt) {
    std::mt19937 random(32);
    for (const Factor& f : factors) {
        for (const Size& size : pictureSizes) {
            const int width = static_cast<int>(std::lround(size.width * f.factor));
            const int height = static_cast<int>(std::lround(size.height * f.factor));
            Picture picture(size.width, size.height);
            Randomise(picture, platform::WholeArea(size.width, size.height), random);
            SharpScale scale(size.width, size.height, width, height);
            ASSERT_TRUE(scale.Ready());
            const Picture out = Enlarged(scale, picture, width, height);
            for (int y = 0; y < height; ++y) {
                const std::vector<Share> down = SharesOf(y, size.height, height);
                for (int x = 0; x < width; ++x) {
                    const std::vector<Share> across = SharesOf(x, size.width, width);
                    const std::uint32_t got = out.At(x, y);
                    if (f.whole) {
                        ASSERT_EQ(got, picture.At(x * size.width / width, y * size.height / height))
                            << f.factor << ": " << x << ", " << y;
                    }
                    if (InsideOne(x, size.width, width) && InsideOne(y, size.height, height)) {
                        ASSERT_EQ(got, picture.At(across[0].pixel, down[0].pixel))
                            << f.factor << ": blended away from an edge at " << x << ", " << y;
                    }
                    for (int byte = 0; byte < 4; ++byte) {
                        double expected = 0;
                        for (const Share& row : down)
                            for (const Share& column : across)
                                expected += row.part * column.part *
                                            Byte(picture.At(column.pixel, row.pixel), byte);
                        const double off = std::abs(Byte(got, byte) - expected);
                        ASSERT_LE(off, tolerance)
                            << f.factor << " on " << size.width << " x " << size.height << ": byte "
                            << byte << " at " << x << ", " << y << " is " << Byte(got, byte)
                            << " where the area gives " << expected;
                    }
                }
            }
        }
    }
}

// What changed alone is drawn: drawn over the enlargement of the picture before, the part a change
// reaches gives the enlargement of the picture after.
TEST(SharpScale, APartDrawnAfterAChangeIsTheWholeDrawnAnew) {
    std::mt19937 random(31);
    for (const Factor& f : factors) {
        const Size size{48, 36};
        const int width = static_cast<int>(std::lround(size.width * f.factor));
        const int height = static_cast<int>(std::lround(size.height * f.factor));
        Picture picture(size.width, size.height);
        Randomise(picture, platform::WholeArea(size.width, size.height), random);
        SharpScale scale(size.width, size.height, width, height);
        Picture out = Enlarged(scale, picture, width, height);
        for (int change = 0; change < 40; ++change) {
            const int left = static_cast<int>(random() % size.width);
            const int top = static_cast<int>(random() % size.height);
            const PixelRect part{left, top, left + 1 + static_cast<int>(random() % 12),
                                 top + 1 + static_cast<int>(random() % 12)};
            const PixelRect cut = platform::Intersection(part, {0, 0, size.width, size.height});
            // The same part twice over, as a sprite moving on the spot changes it.
            for (int again = 0; again < 2; ++again) {
                Randomise(picture, cut, random);
                const PixelRect on = scale.Covering(part);
                scale.Draw(picture.pixels.data(), picture.width, on,
                           &out.pixels[std::size_t(on.top) * width + on.left], width);
                SharpScale fresh(size.width, size.height, width, height);
                ASSERT_EQ(out.pixels, Enlarged(fresh, picture, width, height).pixels)
                    << f.factor << " after change " << change;
            }
        }
    }
}

// Any rectangle of the enlargement, as a draw cut by its area leaves it (a row or column cut
// partway through a picture pixel), is that rectangle of the whole, and nothing around it is
// written or read: here, rows of another colour above and beside it.
TEST(SharpScale, AnyRectangleIsThatRectangleOfTheWhole) {
    std::mt19937 random(30);
    for (const Factor& f : factors) {
        const Size size{29, 21};
        const int width = static_cast<int>(std::lround(size.width * f.factor));
        const int height = static_cast<int>(std::lround(size.height * f.factor));
        Picture picture(size.width, size.height);
        Randomise(picture, platform::WholeArea(size.width, size.height), random);
        SharpScale scale(size.width, size.height, width, height);
        const Picture whole = Enlarged(scale, picture, width, height);
        for (int round = 0; round < 30; ++round) {
            const int left = static_cast<int>(random() % width);
            const int top = static_cast<int>(random() % height);
            const PixelRect on{left, top, left + 1 + static_cast<int>(random() % (width - left)),
                               top + 1 + static_cast<int>(random() % (height - top))};
            constexpr std::uint32_t around = 0x00FEEDED;
            const int pitch = on.right - on.left + 2;
            Picture out(pitch, on.bottom - on.top + 1, around);
            scale.Draw(picture.pixels.data(), picture.width, on, &out.At(1, 1), pitch);
            for (int y = 0; y < out.height; ++y)
                for (int x = 0; x < out.width; ++x) {
                    const bool inside = y > 0 && x > 0 && x < pitch - 1;
                    const std::uint32_t want =
                        inside ? whole.At(on.left + x - 1, on.top + y - 1) : around;
                    ASSERT_EQ(out.At(x, y), want)
                        << f.factor << ": " << on.left << "," << on.top << " to " << on.right << ","
                        << on.bottom << " at " << x << "," << y;
                }
        }
    }
}

TEST(SharpScale, RefusesSizesItCannotEnlargeTo) {
    constexpr Size nonsense[][2] = {
        {{0, 10}, {20, 20}},    {{10, 10}, {9, 20}},
        {{10, 10}, {20, 0}},    {{-5, 10}, {20, 20}},
        {{10, 10}, {20, -20}},  {{1, 1}, {SharpScale::maxSide + 1, 1}},
        {{1, 1}, {1, 1 << 30}}, {{1 << 30, 1}, {1 << 30, 1}},
    };
    for (const auto& [picture, to] : nonsense) {
        SharpScale scale(picture.width, picture.height, to.width, to.height);
        EXPECT_FALSE(scale.Ready())
            << picture.width << " x " << picture.height << " to " << to.width << " x " << to.height;
        EXPECT_TRUE(scale.Covering({0, 0, 10, 10}).IsEmpty());
        std::uint32_t untouched = 7;
        scale.Draw(&untouched, 1, {0, 0, 1, 1}, &untouched, 1);
        EXPECT_EQ(untouched, 7u);
    }
    // The largest is drawn, one picture pixel over all of it.
    SharpScale largest(1, 1, SharpScale::maxSide, 1);
    ASSERT_TRUE(largest.Ready());
    const std::uint32_t pixel = 0x00123456;
    std::vector<std::uint32_t> out(SharpScale::maxSide);
    largest.Draw(&pixel, 1, {0, 0, SharpScale::maxSide, 1}, out.data(), SharpScale::maxSide);
    EXPECT_EQ(out, std::vector<std::uint32_t>(SharpScale::maxSide, pixel));
}

}  // namespace
