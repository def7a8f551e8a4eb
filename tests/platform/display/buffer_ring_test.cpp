// The buffers a compositor shows frames from: whatever changes, draws, releases, new sizes and
// placements and lost pictures come in whatever order, every frame sent must be the whole picture
// as placed, its damage must cover every pixel that differs from the frame sent before it, no
// buffer the compositor holds is written, and no more buffers live than the ring allows. Checked
// against a model of the screen, on buffers of the test's own.
//
// Each of these faults, made on purpose, fails the model test:
//   - a change marked stale only on the buffer drawn next, not on every buffer;
//   - the change since the last frame forgotten when a draw finds every buffer held;
//   - a held buffer drawn again;
//   - a buffer of another size kept, or one made beyond the limit;
//   - a buffer drawn at another placement brought up to date by its stale part alone;
//   - a frame that says it drew less of its buffer than it did (which alone is made the
//     compositor's byte order).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "platform/display/buffer_ring.h"

namespace {

using namespace platform;

class TestBuffer final : public RingBuffer {
  public:
    TestBuffer(int width, int height, int& live)
        : width(width), height(height), pixels(std::size_t(width) * height, 0xDEAD), live(live) {
        ++live;
        sent = pixels;
    }
    ~TestBuffer() override { --live; }
    TestBuffer(const TestBuffer&) = delete;
    TestBuffer& operator=(const TestBuffer&) = delete;
    PixelArea Area() const override {
        return {const_cast<std::uint32_t*>(pixels.data()), width, height, width};
    }
    // Its pixels when it was last sent (as made, before that).
    std::vector<std::uint32_t> sent;

  private:
    int width, height;
    std::vector<std::uint32_t> pixels;
    int& live;
};

// The frame the compositor shows, as the test renders it whole.
struct Screen {
    PixelBuffer pixels;
    bool known = false;
};

PixelBuffer Rendered(const PixelBuffer& picture, const WholeScale& placement, int width,
                     int height) {
    PixelBuffer frame;
    frame.Resize(width, height);
    DrawWholeScaled(picture, placement, frame.Area());
    return frame;
}

bool Inside(const PixelRect& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

class BufferRingModel {
  public:
    explicit BufferRingModel(std::uint32_t seed) : random(seed) {
        picture.Resize(7, 5);
        NewShape();
    }

    void Step() {
        const int choice = Uniform(0, 99);
        if (choice < 35)
            Change();
        else if (choice < 70)
            DrawFrame();
        else if (choice < 90)
            Release();
        else if (choice < 95)
            NewShape();
        else if (choice < 97)
            ResizePicture();
        else
            Forget();
        ASSERT_LE(live, BufferRing::maxBuffers);
        ASSERT_EQ(live, ring.Live());
    }

  private:
    int Uniform(int low, int high) { return std::uniform_int_distribution(low, high)(random); }

    void Change() {
        const int left = Uniform(0, picture.width - 1), top = Uniform(0, picture.height - 1);
        const PixelRect part{left, top, Uniform(left + 1, picture.width),
                             Uniform(top + 1, picture.height)};
        const std::uint32_t colour = std::uint32_t(Uniform(1, 0xFFFFFF));
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x)
                picture.pixels[std::size_t(y) * picture.width + x] = colour + x;
        ring.Changed(part);
    }

    // The picture at another size, as after a resize of the client area: all of it changed.
    void ResizePicture() {
        picture.Resize(Uniform(3, 8), Uniform(3, 6));
        std::fill(picture.pixels.begin(), picture.pixels.end(), std::uint32_t(Uniform(1, 99)));
        ring.Changed(WholeArea(picture.width, picture.height));
    }

    void NewShape() {
        static constexpr int sizes[][2] = {{7, 5}, {14, 10}, {20, 13}, {9, 9}};
        const auto& size = sizes[Uniform(0, 3)];
        width = size[0];
        height = size[1];
        placement = FitWholeScale(picture.width, picture.height, width, height);
        placement.left += Uniform(-2, 3);  // a playfield centred, the rest cut off
        placement.top += Uniform(-1, 2);
        // Or enlarged sharply, a playfield of part of the picture filling the area.
        if (Uniform(0, 1) == 0)
            placement = FitSharpScale(picture.width, picture.height, picture.width - Uniform(0, 2),
                                      picture.height - Uniform(0, 2), width, height)
                            .value_or(placement);
    }

    void Forget() {
        ring.Forget();
        screen.known = false;
    }

    void Release() {
        if (held.empty()) return;
        auto it = held.begin();
        std::advance(it, Uniform(0, int(held.size()) - 1));
        const RingBuffer* buffer = *it;
        held.erase(it);
        ring.Released(buffer);
    }

    void DrawFrame() {
        const PixelBuffer expected = Rendered(picture, placement, width, height);
        const std::optional<BufferRing::Frame> frame = ring.Draw(picture, placement, width, height);
        const bool shows = screen.known && screen.pixels.width == width &&
                           screen.pixels.height == height &&
                           screen.pixels.pixels == expected.pixels;
        if (!frame) {
            ASSERT_FALSE(ring.Failed());
            if (ring.Behind()) {
                ASSERT_EQ(int(held.size()), BufferRing::maxBuffers) << "behind with a buffer free";
                return;
            }
            ASSERT_TRUE(shows) << "nothing sent, but the screen does not show the picture";
            return;
        }
        ASSERT_EQ(held.count(frame->buffer), 0U) << "a held buffer was drawn";
        const PixelArea area = frame->buffer->Area();
        ASSERT_EQ(area.width, width);
        ASSERT_EQ(area.height, height);
        auto& sent = static_cast<TestBuffer*>(frame->buffer)->sent;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint32_t pixel = area.pixels[std::size_t(y) * area.pitch + x];
                ASSERT_EQ(pixel, expected.pixels[std::size_t(y) * width + x])
                    << "the frame sent is not the picture at " << x << "," << y;
                ASSERT_TRUE(pixel == sent[std::size_t(y) * width + x] || Inside(frame->drawn, x, y))
                    << "a pixel written is outside what the ring says it drew at " << x << "," << y;
                const bool same = screen.known && screen.pixels.width == width &&
                                  screen.pixels.height == height &&
                                  screen.pixels.pixels[std::size_t(y) * width + x] == pixel;
                ASSERT_TRUE(same || Inside(frame->damage, x, y))
                    << "a pixel that changed on screen is outside the damage at " << x << "," << y;
            }
        sent.assign(area.pixels, area.pixels + std::size_t(width) * height);
        held.insert(frame->buffer);
        screen = {expected, true};
    }

    std::mt19937 random;
    int live = 0;
    BufferRing ring{[this](int w, int h) { return std::make_unique<TestBuffer>(w, h, live); }};
    PixelBuffer picture;
    int width = 0, height = 0;
    WholeScale placement;
    std::set<const RingBuffer*> held;
    Screen screen;
};

TEST(BufferRing, EveryFrameSentIsThePictureWithItsChangesDamagedWhateverTheOrder) {
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        BufferRingModel model(seed);
        for (int step = 0; step < 400 && !testing::Test::HasFatalFailure(); ++step) model.Step();
        if (testing::Test::HasFatalFailure()) return;
    }
}

TEST(BufferRing, NoFrameIsDrawnWhereNoBufferCanBeMade) {
    BufferRing ring([](int, int) { return std::unique_ptr<RingBuffer>(); });
    PixelBuffer picture;
    picture.Resize(4, 3);
    EXPECT_FALSE(ring.Draw(picture, {}, 4, 3));
    EXPECT_TRUE(ring.Failed());
    EXPECT_FALSE(ring.Behind());
    ring.Changed(WholeArea(4, 3));
    EXPECT_FALSE(ring.Draw(picture, {}, 4, 3));
}

}  // namespace
