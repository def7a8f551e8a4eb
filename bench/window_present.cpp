// What showing a frame costs the window thread: the game thread's copy into the window's pixels,
// then the present at the game's client size of 640 x 490. Run under X (Xvfb) for the real figure;
// the difference to SendRoundTrip is the present. Without a display, SDL's dummy driver is used.
// EnlargedPresent is the work of a present enlarged (a window factor, or fullscreen), apart from
// the window system's own.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "platform/display/whole_scale.h"
#include "platform/display/window_pixels.h"
#include "platform/player/screenshot.h"
#include "platform/raster/raster_core.h"
#include "platform/window/window.h"
#include "platform/window/window_drawing.h"

namespace {

using namespace platform;

constexpr std::uint32_t wmNothing = wmUser + 100;

LResult Proc(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    return message == wmNothing ? 0 : DefWindowProc(window, message, wParam, lParam);
}

WindowHandle TheWindow() {
    static WindowHandle window = [] {
        if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "dummy", 0);
        std::promise<WindowHandle> created;
        std::thread([&created] {
            WindowHandle w = CreateMainWindow("BENCH", "present", 0, Proc);
            created.set_value(w);
            Message message;
            while (w != nullptr && GetMessage(message)) DispatchMessage(message);
        }).detach();
        WindowHandle w = created.get_future().get();
        if (w != nullptr) SetWindowPos(w, 0, 0, 640, 490);
        return w;
    }();
    return window;
}

// Two requests answered in turn: the window thread presents pending pixels between them.
void RoundTrip(WindowHandle window) {
    SendMessage(window, wmNothing, 0, 0);
    SendMessage(window, wmNothing, 0, 0);
}

void SendRoundTrip(benchmark::State& state) {
    WindowHandle window = TheWindow();
    if (window == nullptr) return state.SkipWithError("no window");
    for (auto _ : state) RoundTrip(window);
}
BENCHMARK(SendRoundTrip);

// The window presents at most every few milliseconds; the untimed pause makes each iteration's
// present due at once, so that it runs between the two requests.
void DrawAndPresent(benchmark::State& state) {
    WindowHandle window = TheWindow();
    if (window == nullptr) return state.SkipWithError("no window");
    std::uint32_t shade = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        state.ResumeTiming();
        {
            WindowPixelsLock lock(PixelsOf(window));
            Bitmap* visible = lock->Pixels();
            for (int y = 0; y < visible->Height(); ++y)
                std::fill_n(Row(*visible, y), visible->Width(), shade);
            lock->AfterWrite(*visible, lock->Bounds());
        }
        ++shade;
        RoundTrip(window);
    }
}
BENCHMARK(DrawAndPresent);

// The picture of 640 x 490 on an area of the size given (a window enlarged 2 or 3 times, or a
// monitor in fullscreen), at the whole factor that fits: the copy taken under the lock, then the
// enlarged picture on black. Reported is its time; vs_memcpy is
// that over the time of a memcpy of the same output bytes, timed in the same iterations.
void EnlargedPresent(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int areaWidth = static_cast<int>(state.range(0));
    const int areaHeight = static_cast<int>(state.range(1));
    const std::size_t areaPixels = std::size_t(areaWidth) * areaHeight;
    PixelBuffer visible{640, 490, std::vector<std::uint32_t>(640 * 490)};
    for (std::size_t i = 0; i < visible.pixels.size(); ++i)
        visible.pixels[i] = std::uint32_t(i * 2654435761u) & 0xFFFFFF;
    PixelBuffer shown = visible;
    std::vector<std::uint32_t> area(areaPixels), copy(areaPixels), source(areaPixels, 0x123456);
    const WholeScale placement = FitWholeScale(640, 490, areaWidth, areaHeight);
    Clock::duration presentTime{}, memcpyTime{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        shown.pixels = visible.pixels;
        DrawWholeScaled(shown, placement, PixelArea{area.data(), areaWidth, areaHeight, areaWidth});
        benchmark::ClobberMemory();
        const Clock::time_point drawn = Clock::now();
        std::memcpy(copy.data(), source.data(), areaPixels * 4);
        benchmark::ClobberMemory();
        const Clock::time_point copied = Clock::now();
        presentTime += drawn - start;
        memcpyTime += copied - drawn;
        state.SetIterationTime(std::chrono::duration<double>(drawn - start).count());
    }
    state.counters["factor"] = placement.factor;
    state.counters["vs_memcpy"] = std::chrono::duration<double>(presentTime).count() /
                                  std::chrono::duration<double>(memcpyTime).count();
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(areaPixels) * 4);
}
BENCHMARK(EnlargedPresent)
    ->Args({1280, 980})
    ->Args({1920, 1470})
    ->Args({1600, 1200})
    ->Args({2000, 1500})
    ->UseManualTime();

// A frame of play in fullscreen on 1920 x 1080: what play draws (its 512 x 474, which scrolls, so
// all of it changes) drawn onto the surface as it was, enlarged by the whole factor that fits (2)
// and sharply to fill the height (2.28), the two timed in turn in the same iterations. Reported
// is the sharp time; sharp_vs_whole is it over the whole one.
void FullscreenFrame(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int areaWidth = 1920, areaHeight = 1080;
    PixelBuffer shown{640, 490, std::vector<std::uint32_t>(640 * 490)};
    std::vector<std::uint32_t> wholeArea(std::size_t(areaWidth) * areaHeight);
    std::vector<std::uint32_t> sharpArea(wholeArea.size());
    const PixelArea wholeOn{wholeArea.data(), areaWidth, areaHeight, areaWidth};
    const PixelArea sharpOn{sharpArea.data(), areaWidth, areaHeight, areaWidth};
    WholeScale whole = FitWholeScale(640, 490, areaWidth, areaHeight);
    whole.left = (areaWidth - 512 * whole.factor) / 2;
    whole.top = (areaHeight - 474 * whole.factor) / 2;
    const WholeScale sharp = *FitSharpScale(640, 490, 512, 474, areaWidth, areaHeight);
    const PixelRect playfield{0, 0, 512, 474};
    DrawWholeScaled(shown, whole, wholeOn);
    DrawWholeScaled(shown, sharp, sharpOn);
    Clock::duration wholeTime{}, sharpTime{};
    std::uint32_t frame = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < shown.pixels.size(); ++i)
            shown.pixels[i] = std::uint32_t((i + frame) * 2654435761u) & 0xFFFFFF;
        ++frame;
        const Clock::time_point start = Clock::now();
        DrawWholeScaledPart(shown, whole, playfield, wholeOn);
        benchmark::ClobberMemory();
        const Clock::time_point wholeDone = Clock::now();
        DrawWholeScaledPart(shown, sharp, playfield, sharpOn);
        benchmark::ClobberMemory();
        const Clock::time_point sharpDone = Clock::now();
        wholeTime += wholeDone - start;
        sharpTime += sharpDone - wholeDone;
        state.SetIterationTime(std::chrono::duration<double>(sharpDone - wholeDone).count());
    }
    state.counters["sharp_vs_whole"] = std::chrono::duration<double>(sharpTime).count() /
                                       std::chrono::duration<double>(wholeTime).count();
    state.counters["whole_us"] =
        std::chrono::duration<double, std::micro>(wholeTime).count() / double(state.iterations());
}
BENCHMARK(FullscreenFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// F12: the picture at 1 copied aside under the lock, which is all the window thread waits for
// (ScreenshotCopy); then the PNG written from it, on a worker of its own meanwhile
// (ScreenshotWrite).
void ScreenshotCopy(benchmark::State& state) {
    WindowHandle window = TheWindow();
    if (window == nullptr) return state.SkipWithError("no window");
    PixelBuffer picture;
    for (auto _ : state) {
        WindowPixelsLock(PixelsOf(window))->CopyPictureTo(picture);
        benchmark::DoNotOptimize(picture.pixels.data());
    }
}
BENCHMARK(ScreenshotCopy);

void ScreenshotWrite(benchmark::State& state) {
    PixelBuffer picture;
    picture.Resize(640, 490);
    // Tiles of 16 x 16 with detail inside, as a landscape has.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.pixels[std::size_t(y) * picture.width + x] =
                std::uint32_t((x / 16 * 37 + y / 16 * 11) % 64 * 0x030201 + (x * y % 16) * 0x10);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vantorbel-bench-" + std::to_string(getpid()));
    const std::time_t now = std::time(nullptr);
    std::tm localTime{};
    localtime_r(&now, &localTime);
    for (auto _ : state) {
        if (!WriteScreenshot(picture.pixels.data(), picture.width, picture.height, folder,
                             localTime))
            return state.SkipWithError("cannot write the screenshot");
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(ScreenshotWrite)->Unit(benchmark::kMillisecond);

}  // namespace
