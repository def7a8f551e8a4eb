// What showing a frame costs the window thread: the game thread's copy into the window's pixels,
// then the present at the game's client size of 640 x 490. Run under X (Xvfb) for the real figure;
// the difference to SendRoundTrip is the present. Without a display, SDL's dummy driver is used.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include "platform/window.h"
#include "platform/window_pixels.h"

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
            WindowPixelsLock lock(window);
            for (std::uint32_t& pixel : lock.pixels()->pixels) pixel = shade;
        }
        ++shade;
        RoundTrip(window);
    }
}
BENCHMARK(DrawAndPresent);

}  // namespace
