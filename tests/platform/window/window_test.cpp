#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/window_pixels.h"
#include "platform/raster/raster.h"
#include "platform/window/window_drawing.h"
#include "platform/window/window_requests.h"
#include "platform/window/window_state.h"
#include "support/test_support.h"

namespace {

using testing_support::PixelsOf;
using testing_support::SetPixelsOf;

using namespace platform;
using testing_support::WaitUntil;

constexpr std::uint32_t wmTest = wmUser + 1;
constexpr std::uint32_t wmSendToSelf = wmUser + 2;

// What the procedures saw; the window thread writes, the test reads after a handshake.
struct Record {
    std::mutex mutex;
    std::vector<std::string> calls;
    std::thread::id testThread;
    std::atomic<int> paints{0};
    std::atomic<bool> loopEnded{false};

    void Add(std::string call) {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(call));
    }
    std::vector<std::string> Calls() {
        std::lock_guard lock(mutex);
        return calls;
    }
};
Record* record = nullptr;

WindowProc savedByInner = nullptr;
WindowProc savedByOuter = nullptr;

std::string Name(std::uint32_t message) {
    switch (message) {
        case wmCreate:
            return "create";
        case wmDestroy:
            return "destroy";
        case wmClose:
            return "close";
        case wmTest:
            return "test";
    }
    return std::to_string(message);
}

LResult BaseProc(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    if (message != wmPaint) record->Add("base " + Name(message));
    switch (message) {
        case wmPaint:
            ++record->paints;
            return 0;
        case wmTest:
            // Answers on which thread it ran: 1 on a thread other than the test's.
            return std::this_thread::get_id() != record->testThread ? LResult(wParam) * 2 + 1 : 0;
        case wmSendToSelf:
            return SendMessage(window, wmTest, wParam, 0);
        case wmDestroy:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LResult InnerProc(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    if (message != wmPaint) record->Add("inner " + Name(message));
    return CallWindowProc(savedByInner, window, message, wParam, lParam);
}

LResult OuterProc(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    if (message != wmPaint) record->Add("outer " + Name(message));
    return CallWindowProc(savedByOuter, window, message, wParam, lParam);
}

// A window with its own thread and message loop, as the game's window thread runs it.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        record = &ownRecord;
        ownRecord.testThread = std::this_thread::get_id();
        std::promise<WindowHandle> created;
        loopThread = std::thread([this, &created] {
            WindowHandle made =
                CreateMainWindow("TEST", "test window", wsOverlappedWindow, BaseProc);
            created.set_value(made);
            if (made == nullptr) return;
            Message message;
            while (GetMessage(message)) DispatchMessage(message);
            ownRecord.loopEnded = true;
        });
        window = created.get_future().get();
        ASSERT_NE(window, nullptr) << WindowSystemError();
    }
    void TearDown() override {
        if (window != nullptr && !ownRecord.loopEnded) PostMessage(window, wmClose, 0, 0);
        loopThread.join();
        record = nullptr;
    }

    Record ownRecord;
    std::thread loopThread;
    WindowHandle window = nullptr;
};

TEST_F(WindowTest, SendMessageRunsOnTheWindowThreadAndReturnsItsResult) {
    EXPECT_EQ(SendMessage(window, wmTest, 20, 0), 41);
    // From the window thread itself the procedure is called directly instead of waiting on itself.
    EXPECT_EQ(SendMessage(window, wmSendToSelf, 5, 0), 11);
}

TEST_F(WindowTest, SendersOnManyThreadsAllGetTheirOwnAnswer) {
    std::vector<std::future<LResult>> answers;
    for (int i = 0; i < 8; ++i)
        answers.push_back(std::async(std::launch::async, [this, i] {
            LResult sum = 0;
            for (int n = 0; n < 50; ++n) sum += SendMessage(window, wmTest, WParam(i), 0);
            return sum;
        }));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(answers[i].get(), 50 * (2 * i + 1));
}

TEST_F(WindowTest, SubclassProceduresRunOutermostFirstThenPassOn) {
    // Each procedure's successor is stored before it is installed: the window thread may hand it
    // a paint at once.
    savedByInner = GetWindowProc(window);
    EXPECT_EQ(SetWindowProc(window, InnerProc), savedByInner);
    savedByOuter = GetWindowProc(window);
    EXPECT_EQ(SetWindowProc(window, OuterProc), savedByOuter);
    EXPECT_EQ(savedByInner, &BaseProc);
    EXPECT_EQ(savedByOuter, &InnerProc);
    EXPECT_EQ(GetWindowProc(window), &OuterProc);

    EXPECT_EQ(SendMessage(window, wmTest, 1, 0), 3);
    EXPECT_EQ(ownRecord.Calls(),
              (std::vector<std::string>{"base create", "outer test", "inner test", "base test"}));
}

TEST_F(WindowTest, CloseDestroysTheWindowDownTheChainAndEndsTheLoop) {
    savedByInner = GetWindowProc(window);
    SetWindowProc(window, InnerProc);
    PostMessage(window, wmClose, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return ownRecord.loopEnded.load(); }));
    EXPECT_EQ(ownRecord.Calls(),
              (std::vector<std::string>{"base create", "inner close", "base close", "inner destroy",
                                        "base destroy"}));
    // A window that is gone answers at once, with 0.
    EXPECT_EQ(SendMessage(window, wmTest, 1, 0), 0);
    SetWindowText(window, "late");
    WindowPixelsLock lock(platform::PixelsOf(window));
    EXPECT_EQ(lock->Pixels(), nullptr);
}

TEST_F(WindowTest, FirstPaintComesWithoutAnExposeAndInvalidatingPaintsAgain) {
    ASSERT_TRUE(WaitUntil([&] { return ownRecord.paints >= 1; }));
    const int before = ownRecord.paints;
    InvalidateWindow(window);
    EXPECT_TRUE(WaitUntil([&] { return ownRecord.paints > before; }));
}

TEST_F(WindowTest, CaptionStyleAndPlacementAreCarriedOut) {
    SetWindowText(window, "データ読取中");
    EXPECT_EQ(GetWindowText(window), "データ読取中");

    EXPECT_EQ(GetWindowStyle(window), wsOverlappedWindow);
    SetWindowStyle(window, wsOverlappedWindow & ~(wsThickFrame | wsMaximizeBox | wsMinimizeBox));
    EXPECT_EQ(GetWindowStyle(window) & (wsThickFrame | wsMaximizeBox | wsMinimizeBox), 0u);

    // Without a window manager there is no frame: the client area is the outer size.
    SetWindowPos(window, 0, 0, 640, 490, swpFrameChanged);
    SetWindowPos(window, 0, 0, 0, 0, swpNoSize | swpNoMove | swpFrameChanged);
    EXPECT_EQ(ClientWidth(window), 640);
    EXPECT_EQ(ClientHeight(window), 490);
    WindowPixelsLock lock(platform::PixelsOf(nullptr));  // the screen is the main window
    ASSERT_NE(lock.Pixels(), nullptr);
    EXPECT_EQ(lock->Bounds(), (PixelRect{0, 0, 640, 490}));
}

// A pixel of the window surface, read on the window thread, which alone touches it.
std::uint32_t SurfacePixel(WindowHandle window, int x, int y, int* width = nullptr) {
    return static_cast<std::uint32_t>(RunOnWindowThread(window, [=]() -> LResult {
        SDL_Surface* surface = SDL_GetWindowSurface(window->sdl);
        if (surface == nullptr) return invalidColor;
        if (width != nullptr) *width = surface->w;
        return static_cast<const std::uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x];
    }));
}

TEST_F(WindowTest, AMirroredCopyReachesTheSurfaceAndStaysWhateverTheMirrorGoesThrough) {
    constexpr std::uint32_t put = 0x00112233;
    Bitmap* mirror = CreateBitmap(700, 500);
    ShareWithWindow(*mirror, window);
    Bitmap* frame = CreateBitmap(8, 6);
    const DeviceContext windowDC = WindowContext(window);
    const DeviceContext mirrorDC = DeviceContext::OfBitmap(mirror);
    auto Put = [&] {
        return StretchBltMirrored(windowDC, mirrorDC, 10, 20, 8, 6, DeviceContext::OfBitmap(frame),
                                  0, 0, 8, 6, srcCopy);
    };
    // Made once, into the mirror: the present takes it from there.
    const std::uint64_t before = RowMovingCopyCount();
    for (std::uint32_t color : {0x00445566u, put}) {
        SetPixelsOf(*frame, std::vector<std::uint32_t>(8 * 6, color));
        ASSERT_TRUE(Put());
        EXPECT_TRUE(WaitUntil([&] { return SurfacePixel(window, 17, 25) == color; })) << color;
        EXPECT_EQ(PixelsOf(*mirror)[25 * 700 + 17], color);
    }
    EXPECT_EQ(RowMovingCopyCount(), before);

    // The mirror changed alone: the window keeps showing the copy.
    ASSERT_TRUE(Put());
    SetPixel(mirrorDC, 12, 22, 0x00FFFFFF);
    FillBlack(mirrorDC, 16, 24, 2, 2);
    EXPECT_EQ(GetPixel(windowDC, 12, 22), SwapRedBlue(put));
    EXPECT_EQ(GetPixel(windowDC, 17, 25), SwapRedBlue(put));
    EXPECT_TRUE(WaitUntil([&] { return SurfacePixel(window, 12, 22) == put; }));
    EXPECT_EQ(GetPixel(mirrorDC, 12, 22), 0x00FFFFFFu);

    // A new size replaces the surface: the copy is on the new one, and the mirror kept it.
    ASSERT_TRUE(Put());
    SetWindowPos(window, 0, 0, 600, 400);
    int width = 0;
    EXPECT_TRUE(
        WaitUntil([&] { return SurfacePixel(window, 17, 25, &width) == put && width == 600; }));
    EXPECT_EQ(GetPixel(mirrorDC, 17, 25), SwapRedBlue(put));
    DeleteBitmap(frame);
    DeleteBitmap(mirror);
}

TEST_F(WindowTest, IconIsSentToTheWindowThread) {
    std::vector<std::uint32_t> pixels(16 * 16, 0xFF102030);
    SetWindowIcon(window, IconImage{16, 16, pixels.data()});
    EXPECT_EQ(ownRecord.Calls().back(), std::to_string(wmSetIcon).insert(0, "base "));
}

// In a process of its own: where another case has brought video up, no driver is chosen again.
TEST(WindowWithoutVideo, CreationFailsWithAReason) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // A driver that does not exist stands for a machine without a display.
            setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
            const bool refused =
                CreateMainWindow("TEST", "x", wsOverlappedWindow, DefWindowProc) == nullptr;
            const std::string reason = WindowSystemError();
            Message message;
            const bool waited =
                GetMessage(message);  // no window on this thread: nothing to wait for
            std::fprintf(stderr, "refused %d, waited %d, reason \"%s\"\n", refused, waited,
                         reason.c_str());
            std::exit(refused && !reason.empty() && !waited ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
