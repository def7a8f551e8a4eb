// The frame's unstretched copies (512 x 474, copy, AND and OR) beside a plain memcpy of the same
// bytes, so the raster code can be judged against the memory bandwidth of the machine it runs on;
// and a sprite's two small copies, where what every operation costs besides its pixels shows.
#include <benchmark/benchmark.h>

#include <cstring>

#include "gfx/assets.h"
#include "platform/raster/raster.h"
#include "platform/raster/raster_core.h"

namespace {

// A frame to copy into and two to copy from in turn.
struct Frames {
    Frames()
        : destination(platform::CreateBitmap(frameWidth, frameHeight)),
          source(platform::CreateBitmap(frameWidth, frameHeight)),
          otherSource(platform::CreateBitmap(frameWidth, frameHeight)) {
        const platform::RowWriter one(*source), other(*otherSource);
        for (int y = 0; y < frameHeight; ++y) {
            for (int x = 0; x < frameWidth; ++x) {
                const std::size_t i = std::size_t(y) * frameWidth + x;
                one.Row(y)[x] = static_cast<std::uint32_t>(i * 2654435761u) & 0x00FFFFFF;
                other.Row(y)[x] = one.Row(y)[x] ^ 0x00FFFFFF;
            }
        }
    }
    ~Frames() {
        for (platform::BitmapHandle bitmap : {destination, source, otherSource})
            platform::DeleteBitmap(bitmap);
    }
    platform::BitmapHandle destination;
    platform::BitmapHandle source;
    platform::BitmapHandle otherSource;
};

void Blit(benchmark::State& state, std::uint32_t rop) {
    Frames frames;
    const auto to = platform::DeviceContext::OfBitmap(frames.destination);
    const platform::DeviceContext from[] = {platform::DeviceContext::OfBitmap(frames.source),
                                            platform::DeviceContext::OfBitmap(frames.otherSource)};
    std::size_t turn = 0;
    for (auto _ : state) {
        platform::BitBlt(to, 0, 0, frameWidth, frameHeight, from[turn++ % 2], 0, 0, rop);
        benchmark::DoNotOptimize(frames.destination);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * frameWidth * frameHeight * 4);
}

void BM_Memcpy(benchmark::State& state) {
    Frames frames;
    const std::size_t bytes = std::size_t(frameWidth) * frameHeight * sizeof(std::uint32_t);
    // Fresh bitmaps: their rows lie end to end from the first.
    std::uint32_t* to = platform::Row(*frames.destination, 0);
    const std::uint32_t* from = platform::Row(*frames.source, 0);
    for (auto _ : state) {
        std::memcpy(to, from, bytes);
        benchmark::DoNotOptimize(to);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

void BM_BlitCopy(benchmark::State& state) {
    Blit(state, platform::srcCopy);
}
void BM_BlitAnd(benchmark::State& state) {
    Blit(state, platform::srcAnd);
}
void BM_BlitPaint(benchmark::State& state) {
    Blit(state, platform::srcPaint);
}

// A 32 x 32 sprite's mask with AND and its picture with OR into the frame, as a frame of play draws
// each of its sprites.
void BM_BlitSprite(benchmark::State& state) {
    Frames frames;
    platform::BitmapHandle mask = platform::CreateBitmap(32, 32);
    platform::BitmapHandle sprite = platform::CreateBitmap(32, 32);
    const auto to = platform::DeviceContext::OfBitmap(frames.destination);
    // As in play, the frame is one of the two pictures the scroll pair remembers.
    platform::ScrollCopy(to, platform::DeviceContext::OfBitmap(frames.source), 0);
    int x = 0;
    for (auto _ : state) {
        x = (x + 37) % (frameWidth - 32);
        platform::BitBlt(to, x, x % (frameHeight - 32), 32, 32,
                         platform::DeviceContext::OfBitmap(mask), 0, 0, platform::srcAnd);
        platform::BitBlt(to, x, x % (frameHeight - 32), 32, 32,
                         platform::DeviceContext::OfBitmap(sprite), 0, 0, platform::srcPaint);
        benchmark::ClobberMemory();
    }
    platform::DeleteBitmap(mask);
    platform::DeleteBitmap(sprite);
}

// A frame's two scroll copies of the landscape, a row down and back, as the pair serves them by
// moving rows: beside BM_BlitCopy, what one plain whole copy would cost instead.
void BM_ScrollLandscape(benchmark::State& state) {
    Frames frames;
    const auto drawn = platform::DeviceContext::OfBitmap(frames.destination);
    const auto clean = platform::DeviceContext::OfBitmap(frames.source);
    for (auto _ : state) {
        platform::ScrollCopy(drawn, clean, 1);
        platform::ScrollCopy(clean, drawn, 0);
        benchmark::DoNotOptimize(frames.destination);
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_BlitCopy);
BENCHMARK(BM_BlitAnd);
BENCHMARK(BM_BlitPaint);
BENCHMARK(BM_BlitSprite);
BENCHMARK(BM_ScrollLandscape);
