#include "host/window_host.h"

#include <string>

#include "platform/system/process.h"
#include "platform/window/messagebox.h"

platform::WindowHandle mainWindow = nullptr;
platform::DeviceContext screenDC;
std::int32_t screenWidth = 0;
std::int32_t screenHeight = 0;
std::atomic<std::int32_t> windowReady{0};
std::int16_t leftButtonDown = 0;
std::int16_t rightButtonDown = 0;

namespace {

constexpr std::string_view windowClassName = "PROMPT";
constexpr std::string_view placeholderCaption = "Vantorbel";
constexpr std::string_view failureCaption = "エラー";

platform::BitmapHandle backBuffer = nullptr;
platform::WindowProc mouseNextProc = nullptr;
std::string creationFailure;  // why wmCreate refused the window

// Without a window the game cannot run, and the game thread would wait for the first paint for
// ever: say so and end.
[[noreturn]] void FailToStart() {
    const std::string text = !creationFailure.empty() ? creationFailure
                                                      : "The game window could not be created: " +
                                                            platform::WindowSystemError();
    platform::ShowErrorBox(nullptr, text, failureCaption);
    platform::ExitProcess(1);
}

}  // namespace

void WindowThread() {
    platform::NameThisThread("window");
    screenWidth = platform::ScreenWidth();
    screenHeight = platform::ScreenHeight();
    platform::WindowHandle window = platform::CreateMainWindow(
        windowClassName, placeholderCaption, platform::wsOverlappedWindow, ScreenWindowProc);
    if (window == nullptr) FailToStart();
    mainWindow = window;

    platform::Message message;
    while (platform::GetMessage(message)) platform::DispatchMessage(message);
    platform::ExitProcess(static_cast<int>(message.wParam));  // the code given to PostQuitMessage
}

platform::LResult ScreenWindowProc(platform::WindowHandle window, std::uint32_t message,
                                   platform::WParam wParam, platform::LParam lParam) {
    switch (message) {
        case platform::wmCreate:
            backBuffer = platform::CreateBitmap(screenWidth, screenHeight);  // black
            if (backBuffer == nullptr) {
                creationFailure = "The screen buffer of " + std::to_string(screenWidth) + " x " +
                                  std::to_string(screenHeight) + " pixels could not be made";
                return -1;
            }
            // The repaint below reads it on this thread while the game draws into it on its own.
            platform::ShareWithWindow(*backBuffer, window);
            screenDC = platform::DeviceContext::OfBitmap(backBuffer);
            return 0;
        case platform::wmPaint:
            platform::BitBlt(platform::WindowContext(window), 0, 0, screenWidth, screenHeight,
                             screenDC, 0, 0, platform::srcCopy);
            windowReady = 1;
            return 0;
        case platform::wmDestroy:
            // The back buffer stays: the game thread may be drawing into it at this very moment,
            // and the process ends right after, taking its memory along.
            platform::PostQuitMessage(0);
            return 0;
    }
    return platform::DefWindowProc(window, message, wParam, lParam);
}

platform::LResult MouseWindowProc(platform::WindowHandle window, std::uint32_t message,
                                  platform::WParam wParam, platform::LParam lParam) {
    switch (message) {
        case platform::wmMouseMove:
            return 0;
        case platform::wmLButtonDown:
            leftButtonDown = 1;
            return 0;
        case platform::wmLButtonUp:
            leftButtonDown = 0;
            return 0;
        case platform::wmRButtonDown:
            rightButtonDown = 1;
            return 0;
        case platform::wmRButtonUp:
            rightButtonDown = 0;
            return 0;
    }
    return platform::CallWindowProc(mouseNextProc, window, message, wParam, lParam);
}

void InstallMouseWindowProc() {
    // The procedure to pass on to is in place before messages can reach MouseWindowProc.
    // Only start-up installs procedures, so the one read here is the one replaced.
    mouseNextProc = platform::GetWindowProc(mainWindow);
    platform::SetWindowProc(mainWindow, MouseWindowProc);
}

void ClearScreen() {
    platform::FillBlack(screenDC, 0, 0, screenWidth, screenHeight);
    platform::InvalidateWindow(mainWindow);
}
