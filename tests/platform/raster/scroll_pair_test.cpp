// Scroll copies must give exactly the pixels plain copies give, whatever is drawn into either
// bitmap between them, plain whole copies among them: checked against a model that copies every
// pixel.
//
// Each of these faults of the scroll pair, made on purpose, fails the model test:
//   - the rows above the shift not kept as the copy leaves them, when rows move down;
//   - those rows not counted as differing once the copy is remembered;
//   - the differing rectangles copied in where they lie, not moved down with the rows;
//   - a write into the leader counted where it lies, not where it shows in the follower;
//   - the catch-up copy taking the differing rectangles without moving the rows first;
//   - rows moved from a pair whose follower is still shifted;
//   - rows moved for a scroll beyond half the height;
//   - a bitmap known by its address alone, so that a new one made there is taken for it;
//   - rectangles dropped, the pair not forgotten, when more were drawn than it keeps.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/raster/raster.h"
#include "support/test_support.h"

namespace {

using platform::Bitmap;
using platform::DeviceContext;

constexpr int width = 12;
constexpr int height = 10;

struct Model {
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(width * height, 0);
    std::uint32_t& At(int x, int y) { return pixels[y * width + x]; }
};

// Everything a frame of the game does to its two pictures, and more: the same step on the bitmaps
// and on their models.
class ScrollFixture {
  public:
    ScrollFixture() {
        for (int i = 0; i < 4; ++i) spritePixels[i] = 0x00F0F0F0 >> i;
        testing_support::SetPixelsOf(*sprite, spritePixels);
    }
    ~ScrollFixture() {
        for (Bitmap* bitmap : {drawn, clean, sprite}) platform::DeleteBitmap(bitmap);
    }

    // A 2 x 2 sprite at (x, y) with rop, clipped.
    void DrawSprite(bool intoDrawn, int x, int y, std::uint32_t rop) {
        Bitmap* to = intoDrawn ? drawn : clean;
        Model& model = intoDrawn ? drawnModel : cleanModel;
        ASSERT_TRUE(platform::BitBlt(Dc(to), x, y, 2, 2, Dc(sprite), 0, 0, rop));
        for (int sy = 0; sy < 2; ++sy) {
            for (int sx = 0; sx < 2; ++sx) {
                if (x + sx < 0 || x + sx >= width || y + sy < 0 || y + sy >= height) continue;
                std::uint32_t& out = model.At(x + sx, y + sy);
                const std::uint32_t in = spritePixels[sy * 2 + sx];
                out = rop == platform::srcAnd     ? out & in
                      : rop == platform::srcPaint ? out | in
                                                  : in;
            }
        }
    }
    // All of one picture onto the other, y rows down: a scroll copy, or the same copy made plain.
    void CopyWhole(bool intoDrawn, int y, bool plain = false) {
        Bitmap* to = intoDrawn ? drawn : clean;
        Bitmap* from = intoDrawn ? clean : drawn;
        Model& model = intoDrawn ? drawnModel : cleanModel;
        const Model source = intoDrawn ? cleanModel : drawnModel;
        ASSERT_TRUE(
            plain ? platform::BitBlt(Dc(to), 0, y, width, height, Dc(from), 0, 0, platform::srcCopy)
                  : platform::ScrollCopy(Dc(to), Dc(from), y));
        for (int row = y; row < height; ++row)
            for (int x = 0; x < width; ++x) model.At(x, row) = source.pixels[(row - y) * width + x];
    }
    void Paint(bool intoDrawn, int x, int y, std::uint32_t stored) {
        platform::SetPixel(Dc(intoDrawn ? drawn : clean), x, y, platform::SwapRedBlue(stored));
        (intoDrawn ? drawnModel : cleanModel).At(x, y) = stored;
    }
    void Black(bool intoDrawn, int x, int y, int w, int h) {
        platform::FillBlack(Dc(intoDrawn ? drawn : clean), x, y, w, h);
        for (int row = std::max(y, 0); row < std::min(y + h, height); ++row)
            for (int col = std::max(x, 0); col < std::min(x + w, width); ++col)
                (intoDrawn ? drawnModel : cleanModel).At(col, row) = 0;
    }
    // Every pixel a colour of its own, so that a row out of place shows.
    void Pattern(bool intoDrawn, std::uint32_t base) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) Paint(intoDrawn, x, y, base + y * width + x);
    }
    // A picture made anew, its pixels written as a decoder writes them: nothing known of the old
    // one may carry over, even where the new one takes its place in memory.
    void Remake(bool drawnOne, std::uint32_t base) {
        Bitmap*& bitmap = drawnOne ? drawn : clean;
        platform::DeleteBitmap(bitmap);
        bitmap = platform::CreateBitmap(width, height);
        Model& model = drawnOne ? drawnModel : cleanModel;
        for (std::size_t i = 0; i < model.pixels.size(); ++i)
            model.pixels[i] = base + static_cast<std::uint32_t>(i);
        testing_support::SetPixelsOf(*bitmap, model.pixels);
    }

    // Every pixel of both, as read through the interface, through a copy and as a file writer
    // reads rows.
    void ExpectModels(const std::string& step) {
        for (auto [bitmap, model] : {std::pair{drawn, &drawnModel}, {clean, &cleanModel}}) {
            Bitmap* copy = platform::CopyBitmap(*bitmap);
            const std::vector<std::uint32_t> copied = testing_support::PixelsOf(*copy);
            const platform::RowReader rows(*bitmap);
            int wrong = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const std::uint32_t expected = model->At(x, y);
                    wrong +=
                        platform::SwapRedBlue(platform::GetPixel(Dc(bitmap), x, y)) != expected;
                    wrong += copied[y * width + x] != expected;
                    wrong += rows.Row(y)[x] != expected;
                }
            }
            platform::DeleteBitmap(copy);
            EXPECT_EQ(wrong, 0) << step << (bitmap == drawn ? " drawn" : " clean");
        }
    }

    bool RowsMoved() const { return platform::RowMovingCopyCount() > rowMovingCopiesBefore; }

  private:
    static DeviceContext Dc(Bitmap* bitmap) { return DeviceContext::OfBitmap(bitmap); }

    Bitmap* drawn = platform::CreateBitmap(width, height);
    Bitmap* clean = platform::CreateBitmap(width, height);
    Bitmap* sprite = platform::CreateBitmap(2, 2);
    std::vector<std::uint32_t> spritePixels = std::vector<std::uint32_t>(4);
    Model drawnModel, cleanModel;
    std::uint64_t rowMovingCopiesBefore = platform::RowMovingCopyCount();
};

TEST(Scrolling, WholeCopiesGiveThePixelsOfPlainOnes) {
    ScrollFixture pictures;
    std::mt19937 random(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const std::uint32_t rops[] = {platform::srcCopy, platform::srcAnd, platform::srcPaint};
    bool moved = false;
    pictures.Pattern(true, 0x1000);
    pictures.Pattern(false, 0x1000);
    for (int frame = 0; frame < 300; ++frame) {
        // Scroll distances up to beyond half the height, where rows cannot simply move.
        const int scroll = frame % 17 == 0 ? pick(0, height - 1) : pick(0, 3);
        for (int s = pick(0, 4); s > 0; --s)
            pictures.DrawSprite(true, pick(-1, width - 1), pick(-1, height - 1), rops[pick(0, 2)]);
        pictures.CopyWhole(true, scroll);
        pictures.DrawSprite(true, pick(0, width - 2), 0, platform::srcCopy);  // the entering row
        switch (pick(0, 9)) {  // now and then, something else happens to either picture
            case 0:
                pictures.Paint(pick(0, 1) == 1, pick(0, width - 1), pick(0, height - 1), 0x123456);
                break;
            case 1:
                pictures.Black(pick(0, 1) == 1, pick(-2, width), pick(-2, height), 3, 3);
                break;
            case 2:
                pictures.DrawSprite(false, pick(-1, width - 1), pick(-1, height - 1),
                                    platform::srcPaint);
                break;
            case 3:
                pictures.CopyWhole(false, pick(0, 2), pick(0, 1) == 1);
                break;
            case 4:
                pictures.Remake(pick(0, 1) == 1, 0x2000 + frame * 0x100);
                break;
            case 5:  // more pixels than the pair keeps rectangles for
                for (int p = 0; p < 300; ++p)
                    pictures.Paint(frame % 2 == 0, pick(0, width - 1), pick(0, height - 1),
                                   0x300000 + p);
                break;
        }
        pictures.CopyWhole(false, 0);
        moved = moved || pictures.RowsMoved();
        pictures.ExpectModels("frame " + std::to_string(frame));
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_TRUE(moved) << "the rows were always copied, never moved";
}

}  // namespace
