/*
 * Checks a window owned by a second thread from the test's own thread. The fixture starts that
 * thread, which creates the window and pumps messages until quit, while the test sends or posts
 * messages and compares results. The window procedures log what reaches them in a record found
 * through a global pointer, and wrapper procedures forward through globals holding their
 * successors. The record has to be in place before the thread starts and stay until it is joined.
 * The last test needs no such thread: it asks for a window under a video driver that cannot start.
 */
#include "platform/window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/window_pixels.h"
#include "support/test_support.h"

namespace {

using namespace platform;
using testing_support::WaitUntil;

constexpr std::uint32_t wmTest = wmUser + 1;
constexpr std::uint32_t wmSendToSelf = wmUser + 2;

// What the procedures saw; the window thread writes, the test reads after a handshake.
struct Record {
    // Guards calls alone: testThread is written before the window thread starts, and the other two
    // fields are atomic.
    std::mutex mutex;
    std::vector<std::string> calls;
    std::thread::id testThread;
    std::atomic<int> paints{0};
    std::atomic<bool> loopEnded{false};

    void Add(std::string call) {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(call));
    }
    // Returns a copy, so a test can compare the log while the window thread goes on adding to it.
    std::vector<std::string> Calls() {
        std::lock_guard lock(mutex);
        return calls;
    }
};
// The window procedures are plain functions without a fixture argument, so they reach the running
// test's record through this pointer.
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
    // Paints arrive at times no test controls, so they are counted instead of logged; in the log
    // they would upset the exact comparisons of call order.
    if (message != wmPaint) record->Add("base " + Name(message));
    switch (message) {
        case wmPaint:
            ++record->paints;
            return 0;
        case wmTest:
            // Answers on which thread it ran: 1 on a thread other than the test's.
            return std::this_thread::get_id() != record->testThread ? LResult(wParam) * 2 + 1 : 0;
        // Sends from inside a message being handled, so the nested wmTest runs on the window
        // thread too: 5 gives 5 * 2 + 1 = 11.
        case wmSendToSelf:
            return SendMessage(window, wmTest, wParam, 0);
        case wmDestroy:
            // Makes GetMessage return false, which ends the fixture's loop.
            PostQuitMessage(0);
            return 0;
    }
    // wmClose ends up here, and the default handling destroys the window, which brings wmDestroy
    // in through the outermost procedure again.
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
        record = &record_;
        record_.testThread = std::this_thread::get_id();
        std::promise<WindowHandle> created;
        thread_ = std::thread([this, &created] {
            WindowHandle window =
                CreateMainWindow("TEST", "test window", wsOverlappedWindow, BaseProc);
            // Set even when creation failed, or SetUp would wait forever for the handle.
            created.set_value(window);
            if (window == nullptr) return;
            Message message;
            while (GetMessage(message)) DispatchMessage(message);
            record_.loopEnded = true;
        });
        window_ = created.get_future().get();
        ASSERT_NE(window_, nullptr) << WindowSystemError();
    }
    void TearDown() override {
        // A test may have closed the window itself, and a failed creation leaves no loop to end;
        // in both cases joining is enough.
        if (window_ != nullptr && !record_.loopEnded) PostMessage(window_, wmClose, 0, 0);
        // Joined before the pointer is cleared, because the procedures dereference it for as long
        // as the loop runs.
        thread_.join();
        record = nullptr;
    }

    Record record_;
    std::thread thread_;
    WindowHandle window_ = nullptr;
};

TEST_F(WindowTest, SendMessageRunsOnTheWindowThreadAndReturnsItsResult) {
    // 20 * 2 + 1 = 41; had the procedure run on the calling thread, the answer would be 0.
    EXPECT_EQ(SendMessage(window_, wmTest, 20, 0), 41);
    // From the window thread itself the procedure is called directly instead of waiting on itself.
    EXPECT_EQ(SendMessage(window_, wmSendToSelf, 5, 0), 11);
}

TEST_F(WindowTest, SendersOnManyThreadsAllGetTheirOwnAnswer) {
    std::vector<std::future<LResult>> answers;
    for (int i = 0; i < 8; ++i)
        answers.push_back(std::async(std::launch::async, [this, i] {
            LResult sum = 0;
            for (int n = 0; n < 50; ++n) sum += SendMessage(window_, wmTest, WParam(i), 0);
            return sum;
        }));
    // Sender 3 gets 7 fifty times, so 350; an answer delivered to the wrong sender would generally
    // shift the sums.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(answers[i].get(), 50 * (2 * i + 1));
}

TEST_F(WindowTest, SubclassProceduresRunOutermostFirstThenPassOn) {
    // Each procedure's successor is stored before it is installed: the window thread may hand it
    // a paint at once.
    savedByInner = GetWindowProc(window_);
    EXPECT_EQ(SetWindowProc(window_, InnerProc), savedByInner);
    savedByOuter = GetWindowProc(window_);
    EXPECT_EQ(SetWindowProc(window_, OuterProc), savedByOuter);
    EXPECT_EQ(savedByInner, &BaseProc);
    EXPECT_EQ(savedByOuter, &InnerProc);
    EXPECT_EQ(GetWindowProc(window_), &OuterProc);

    // The 3 is BaseProc's 1 * 2 + 1, handed back unchanged through both wrappers. Creation shows
    // only in the base because the wrappers were installed afterwards.
    EXPECT_EQ(SendMessage(window_, wmTest, 1, 0), 3);
    EXPECT_EQ(record_.Calls(),
              (std::vector<std::string>{"base create", "outer test", "inner test", "base test"}));
}

TEST_F(WindowTest, CloseDestroysTheWindowDownTheChainAndEndsTheLoop) {
    savedByInner = GetWindowProc(window_);
    SetWindowProc(window_, InnerProc);
    PostMessage(window_, wmClose, 0, 0);
    // The flag is set after the loop has ended, so the log is complete when it is read.
    ASSERT_TRUE(WaitUntil([&] { return record_.loopEnded.load(); }));
    EXPECT_EQ(record_.Calls(), (std::vector<std::string>{"base create", "inner close", "base close",
                                                         "inner destroy", "base destroy"}));
    // A window that is gone answers at once, with 0.
    EXPECT_EQ(SendMessage(window_, wmTest, 1, 0), 0);
    SetWindowText(window_, "late");
    WindowPixelsLock lock(window_);
    EXPECT_EQ(lock.pixels(), nullptr);
}

TEST_F(WindowTest, FirstPaintComesWithoutAnExposeAndInvalidatingPaintsAgain) {
    ASSERT_TRUE(WaitUntil([&] { return record_.paints >= 1; }));
    // Compared with "more than" below, since further paints may come in besides the one asked for.
    const int before = record_.paints;
    InvalidateWindow(window_);
    EXPECT_TRUE(WaitUntil([&] { return record_.paints > before; }));
}

TEST_F(WindowTest, CaptionStyleAndPlacementAreCarriedOut) {
    SetWindowText(window_, "データ読取中");
    EXPECT_EQ(GetWindowText(window_), "データ読取中");

    EXPECT_EQ(GetWindowStyle(window_), wsOverlappedWindow);
    SetWindowStyle(window_, wsOverlappedWindow & ~(wsThickFrame | wsMaximizeBox | wsMinimizeBox));
    EXPECT_EQ(GetWindowStyle(window_) & (wsThickFrame | wsMaximizeBox | wsMinimizeBox), 0u);

    // Without a window manager there is no frame: the client area is the outer size.
    SetWindowPos(window_, 0, 0, 640, 490, swpFrameChanged);
    // With swpNoSize the zero width and height must be ignored, so the size stays 640 x 490.
    SetWindowPos(window_, 0, 0, 0, 0, swpNoSize | swpNoMove | swpFrameChanged);
    EXPECT_EQ(ClientWidth(window_), 640);
    EXPECT_EQ(ClientHeight(window_), 490);
    WindowPixelsLock lock(nullptr);  // the screen is the main window
    // Asserted, not expected, because the lines below dereference the pointer.
    ASSERT_NE(lock.pixels(), nullptr);
    EXPECT_EQ(lock.pixels()->width, 640);
    EXPECT_EQ(lock.pixels()->height, 490);
}

TEST_F(WindowTest, IconIsSentToTheWindowThread) {
    std::vector<std::uint32_t> pixels(16 * 16, 0xFF102030);
    SetWindowIcon(window_, IconImage{16, 16, pixels.data()});
    // Name has no word for this message, so the log holds its decimal number after "base ". It
    // must already be the last entry when SetWindowIcon returns.
    EXPECT_EQ(record_.Calls().back(), std::to_string(wmSetIcon).insert(0, "base "));
}

TEST(WindowWithoutVideo, CreationFailsWithAReason) {
    // A driver that does not exist stands for a machine without a display.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    EXPECT_EQ(CreateMainWindow("TEST", "x", wsOverlappedWindow, DefWindowProc), nullptr);
    EXPECT_FALSE(WindowSystemError().empty());
    // The environment outlives this test, so a driver that needs no display is named again for
    // whatever runs next in the process.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Message message;
    EXPECT_FALSE(GetMessage(message));  // no window on this thread: nothing to wait for
}

}  // namespace
