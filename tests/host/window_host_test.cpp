#include "host/window_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/clock.h"
#include "support/test_support.h"

namespace {

using testing_support::PixelsOf;
using testing_support::SetPixelsOf;

using namespace platform;
using testing_support::WaitUntil;

// The window thread runs for the rest of the test program, as in the game; closing it ends the
// process, so that is done only in death tests.
void StartWindowOnce() {
    static const bool started = [] {
        windowReady = 0;
        std::thread(WindowThread).detach();
        return true;
    }();
    (void)started;
    ASSERT_TRUE(WaitUntil([] { return windowReady != 0; }));
}

ColorRef WindowPixel(int x, int y) {
    return GetPixel(WindowContext(mainWindow), x, y);
}

TEST(WindowHost, FirstPaintShowsTheBlackScreenSizeBackBuffer) {
    StartWindowOnce();
    ASSERT_NE(mainWindow, nullptr);
    EXPECT_EQ(screenWidth, ScreenWidth());
    EXPECT_EQ(screenHeight, ScreenHeight());
    ASSERT_NE(screenDC.Bitmap(), nullptr);
    EXPECT_EQ(screenDC.Bitmap()->Width(), screenWidth);
    EXPECT_EQ(screenDC.Bitmap()->Height(), screenHeight);
    EXPECT_EQ(GetPixel(screenDC, screenWidth - 1, screenHeight - 1), 0u);
    EXPECT_EQ(WindowPixel(0, 0), 0u);
}

TEST(WindowHost, PaintCopiesTheBackBufferAtTheClientOriginAndClearScreenBlanksIt) {
    StartWindowOnce();
    SetPixel(screenDC, 0, 0, 0x0000FF);
    SetPixel(screenDC, 300, 200, 0x00FF00);
    windowReady = 0;
    InvalidateWindow(mainWindow);
    ASSERT_TRUE(WaitUntil([] { return windowReady != 0; }));
    EXPECT_EQ(WindowPixel(0, 0), 0x0000FFu);
    EXPECT_EQ(WindowPixel(300, 200), 0x00FF00u);

    windowReady = 0;
    ClearScreen();
    EXPECT_EQ(GetPixel(screenDC, 300, 200), 0u);
    ASSERT_TRUE(WaitUntil([] { return windowReady != 0; }));  // the repaint follows by itself
    EXPECT_EQ(WindowPixel(0, 0), 0u);
    EXPECT_EQ(WindowPixel(300, 200), 0u);
}

std::vector<std::uint32_t> passedOn;
WindowProc probeNext = nullptr;
LResult ProbeProc(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    // Window thread. Paints come at any time and are left out, so that the test reads the list
    // only after the SendMessage calls that filled it have returned.
    if (message != wmPaint) passedOn.push_back(message);
    return CallWindowProc(probeNext, window, message, wParam, lParam);
}

TEST(WindowHost, MouseProcedureKeepsButtonsAndConsumesMouseMessages) {
    StartWindowOnce();
    probeNext = GetWindowProc(mainWindow);  // in place before a message can reach ProbeProc
    SetWindowProc(mainWindow, ProbeProc);
    InstallMouseWindowProc();

    SendMessage(mainWindow, wmLButtonDown, 0, 0);
    EXPECT_EQ(leftButtonDown, 1);
    SendMessage(mainWindow, wmLButtonUp, 0, 0);
    SendMessage(mainWindow, wmLButtonDblClk, 0, 0);  // the second press of a double click
    EXPECT_EQ(leftButtonDown, 0);
    SendMessage(mainWindow, wmRButtonDown, 0, 0);
    EXPECT_EQ(rightButtonDown, 1);
    SendMessage(mainWindow, wmRButtonUp, 0, 0);
    EXPECT_EQ(rightButtonDown, 0);
    SendMessage(mainWindow, wmMouseMove, 0, 0);
    SendMessage(mainWindow, wmUser, 0, 0);

    EXPECT_EQ(passedOn, (std::vector<std::uint32_t>{wmLButtonDblClk, wmUser}));
}

TEST(WindowHostDeathTest, ClosingTheWindowEndsTheProcessWithCodeZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            StartWindowOnce();
            PostMessage(mainWindow, wmClose, 0, 0);
            for (;;) platform::Sleep(1000);  // the game thread never leaves by itself
        },
        testing::ExitedWithCode(0), "");
}

TEST(WindowHostDeathTest, ClosingEndsTheProcessWhileTheGameThreadDraws) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            StartWindowOnce();
            PostMessage(mainWindow, wmClose, 0, 0);
            for (int i = 0;; ++i) {
                FillBlack(WindowContext(mainWindow), 0, 0, 512, 474);
                SetWindowText(mainWindow, std::to_string(i));
            }
        },
        testing::ExitedWithCode(0), "");
}

TEST(WindowHostDeathTest, NoWindowIsReportedAndEndsTheProcessWithCodeOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // A machine without a display: no window, and nowhere to show a box either.
            unsetenv("DISPLAY");
            setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
            WindowThread();
        },
        testing::ExitedWithCode(1), "The game window could not be created");
}

}  // namespace
