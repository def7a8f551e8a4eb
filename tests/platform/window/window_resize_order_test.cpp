// Resizes, window factors and fullscreen switches between puts and reads, on SDL's dummy video
// driver. SDL may invalidate the window surface inside those calls; an event watch runs at that
// moment, on the thread making the call, and checks that every pixel drawn so far is held by the
// window's own stores, none only by the surface. Reads and presents afterwards must see the same.
//
// Each of these faults, made on purpose, fails the test:
//   - a client area grown while the window shows the back buffer, without going apart first;
//   - going apart without copying the back buffer's part into the window's own pixels;
//   - a resize that keeps none of the picture's top-left part;
//   - a client area fitted to a new outer size without resizing the window's pixels;
//   - the window's pixels resized to the size asked for before SDL's call rather than after it.
#include <SDL.h>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "platform/display/window_pixels.h"
#include "platform/raster/raster.h"
#include "platform/window/window.h"
#include "platform/window/window_drawing.h"
#include "platform/window/window_requests.h"
#include "platform/window/window_state.h"
#include "support/test_support.h"
#include "test_window.h"

namespace {

using namespace platform;
using testing_support::ScopedVariable;
using testing_support::TempWorkDir;
using testing_support::TestWindow;
using testing_support::WaitUntil;

constexpr int width = 320, height = 240;

LResult Proc(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    if (message == wmDestroy) PostQuitMessage(0);
    return DefWindowProc(window, message, wParam, lParam);
}

// What the window must show at 1, and what the back buffer must hold.
struct Model {
    int clientWidth = width, clientHeight = height;
    std::vector<ColorRef> window = std::vector<ColorRef>(std::size_t(width) * height, 0);
    std::vector<ColorRef> back = std::vector<ColorRef>(std::size_t(width) * height, 0);

    // A rectangle of pixels of a store w x h large (the client area, or the back buffer).
    static void Fill(std::vector<ColorRef>& pixels, int w, int h, int x0, int y0, int x1, int y1,
                     ColorRef color) {
        for (int y = std::max(y0, 0); y < std::min(y1, h); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, w); ++x)
                pixels[std::size_t(y) * width + x] = color;
    }
    // The client area at a new size keeps its top-left part; what it lost comes back black.
    void Resize(int w, int h) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (x >= w || y >= h) window[std::size_t(y) * width + x] = 0;
        clientWidth = w;
        clientHeight = h;
    }
};

class WindowResizeOrderTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        windowThread.emplace("order", Proc);
        window = windowThread->Handle();
        ASSERT_NE(window, nullptr) << WindowSystemError();
        ASSERT_EQ(testing_support::ThroughRenderer(window), GetParam() != nullptr);
        SetWindowPos(window, 0, 0, width, height);
        back = CreateBitmap(width, height);
        ShareWithWindow(*back, window);
        source = CreateBitmap(64, 64);
        SDL_AddEventWatch(CheckAtSizeChange, this);
    }
    void TearDown() override {
        SDL_DelEventWatch(CheckAtSizeChange, this);
        windowThread.reset();
        DeleteBitmap(back);
        DeleteBitmap(source);
    }

    // Inside SDL's call that may invalidate the surface: the window's stores hold everything. It
    // compares while the drawing thread waits for a call that may resize, the model then still.
    // A window thread holding the pixels' lock there would hang the test.
    static int CheckAtSizeChange(void* self, SDL_Event* event) {
        auto* test = static_cast<WindowResizeOrderTest*>(self);
        if (event->type != SDL_WINDOWEVENT || event->window.event != SDL_WINDOWEVENT_SIZE_CHANGED ||
            !test->inSizeCall)
            return 0;
        PixelBuffer picture;
        WindowPixelsLock(PixelsOf(test->window))->CopyPictureTo(picture);
        const Model& model = test->model;
        int wrong = 0;
        for (int y = 0; y < model.clientHeight; ++y)
            for (int x = 0; x < model.clientWidth; ++x)
                wrong += x >= picture.width || y >= picture.height ||
                         SwapRedBlue(picture.pixels[std::size_t(y) * picture.width + x]) !=
                             model.window[std::size_t(y) * width + x];
        ++test->checks;
        test->wrongAtChange += wrong;
        return 0;
    }

    // A call that may resize the window, made as the game or the player makes it.
    template <typename Call>
    void SizeCall(Call call) {
        inSizeCall = true;
        call();
        inSizeCall = false;
    }

    void Press(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        testing_support::PressKey(window, key, mod);
    }

    // Pixels that reads of the window and of the back buffer get wrong, and of the surface once
    // presented in the window.
    int WrongOnReads() {
        int wrong = 0;
        const DeviceContext windowContext = WindowContext(window);
        const DeviceContext backContext = DeviceContext::OfBitmap(back);
        BitmapHandle copy = CopyBitmap(*back);
        const DeviceContext copyContext = DeviceContext::OfBitmap(copy);
        for (int y = 0; y < model.clientHeight; y += 3)
            for (int x = 0; x < model.clientWidth; x += 3) {
                const std::size_t at = std::size_t(y) * width + x;
                wrong += GetPixel(windowContext, x, y) != model.window[at];
                wrong += GetPixel(backContext, x, y) != model.back[at];
                wrong += GetPixel(copyContext, x, y) != model.back[at];
            }
        DeleteBitmap(copy);
        return wrong;
    }

    // Fullscreen, none.
    int WrongOnSurface() {
        int factor = 0;
        RunOnWindowThread(window, [&] {
            factor = window->fullscreen.IsOn() ? 0 : window->geometry.factor;
            return LResult(0);
        });
        if (factor == 0) return 0;
        return testing_support::WrongOnSurface(
            window, model.clientWidth * factor, model.clientHeight * factor,
            WholeScale{factor, 0, 0}, model.clientWidth, model.clientHeight,
            [&](int x, int y) { return model.window[std::size_t(y) * width + x]; });
    }

    bool SwitchSettled() {
        return RunOnWindowThread(window, [this] { return LResult(!window->fullscreen.Waits()); }) !=
               0;
    }

    ScopedVariable presenterVariable{"VANTORBEL_PRESENTER", GetParam()};
    std::optional<TestWindow> windowThread;
    WindowHandle window = nullptr;
    BitmapHandle back = nullptr;
    BitmapHandle source = nullptr;
    Model model;
    std::atomic<bool> inSizeCall{false};
    std::atomic<int> checks{0};
    std::atomic<int> wrongAtChange{0};
    TempWorkDir home;  // the factor and fullscreen are kept there, not in a player's folder
    ScopedVariable homeVariable{"HOME", home.Path().c_str()};
    ScopedVariable configVariable{"XDG_CONFIG_HOME", (home.Path() / "config").c_str()};
};

TEST_P(WindowResizeOrderTest, EveryPixelIsHeldOutsideTheSurfaceWhenSdlMayReplaceIt) {
    std::mt19937 random(7);
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const DeviceContext windowContext = WindowContext(window);
    const DeviceContext backContext = DeviceContext::OfBitmap(back);
    const DeviceContext sourceContext = DeviceContext::OfBitmap(source);
    for (int step = 0; step < 300; ++step) {
        const ColorRef color = ColorRef(random()) & 0x00FFFFFF;
        const int x = pick(-8, width), y = pick(-8, height), w = pick(1, 64), h = pick(1, 64);
        switch (pick(0, 8)) {
            case 0:
            case 1:  // a bound put, into the window and the back buffer alike
                FillBlack(sourceContext, 0, 0, 64, 64);
                for (int sy = 0; sy < h; ++sy)
                    for (int sx = 0; sx < w; ++sx) SetPixel(sourceContext, sx, sy, color);
                StretchBltMirrored(windowContext, backContext, x, y, w, h, sourceContext, 0, 0, w,
                                   h, srcCopy);
                model.Fill(model.window, model.clientWidth, model.clientHeight, x, y, x + w, y + h,
                           color);
                model.Fill(model.back, width, height, x, y, x + w, y + h, color);
                break;
            case 2:  // drawn into the window alone
                SetPixel(windowContext, x, y, color);
                model.Fill(model.window, model.clientWidth, model.clientHeight, x, y, x + 1, y + 1,
                           color);
                break;
            case 3:  // the back buffer written alone, the window keeps what it showed
                FillBlack(backContext, x, y, w, h);
                model.Fill(model.back, width, height, x, y, x + w, y + h, 0);
                break;
            case 4: {  // the game resizes the client area
                const bool smaller = model.clientWidth == width;
                const int newWidth = smaller ? width - 16 : width;
                const int newHeight = smaller ? height - 8 : height;
                SizeCall([&] { SetWindowPos(window, 0, 0, newWidth, newHeight); });
                model.Resize(newWidth, newHeight);
                break;
            }
            case 5:  // the player steps the factor
                SizeCall([&] { Press(pick(0, 1) != 0 ? SDLK_EQUALS : SDLK_MINUS, KMOD_LCTRL); });
                break;
            case 6:  // or switches fullscreen, no sooner than the last switch settled
                SizeCall([&] {
                    Press(SDLK_F11);
                    std::this_thread::sleep_for(std::chrono::milliseconds(60));
                    EXPECT_TRUE(WaitUntil([&] { return SwitchSettled(); }));
                });
                break;
            case 7:  // reads of both
                ASSERT_EQ(WrongOnReads(), 0) << "step " << step;
                break;
            case 8:  // a repaint from the back buffer: the window shows it again
                BitBlt(windowContext, 0, 0, width, height, backContext, 0, 0, srcCopy);
                for (int py = 0; py < model.clientHeight; ++py)
                    for (int px = 0; px < model.clientWidth; ++px)
                        model.window[std::size_t(py) * width + px] =
                            model.back[std::size_t(py) * width + px];
                break;
        }
    }
    EXPECT_EQ(WrongOnReads(), 0);
    EXPECT_GT(checks, 20);
    EXPECT_EQ(wrongAtChange, 0);
    EXPECT_TRUE(WaitUntil([&] { return WrongOnSurface() == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Presenters, WindowResizeOrderTest,
                         ::testing::ValuesIn(testing_support::presenterChoices),
                         testing_support::PresenterName);

}  // namespace
