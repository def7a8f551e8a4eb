/*
 * Puts MusicWindowProc in front of the window's procedure, so that it sees the private music
 * messages first and hands the rest down the chain through PassOn. StartMusic sends the open
 * request and then the play request; from there each successful end notification triggers the next
 * play. The procedure must be installed before StartMusic, or its requests would find no handler.
 */
#include "host/music.h"

#include <mutex>
#include <string_view>

#include "host/window_host.h"

std::atomic<platform::MusicDevice> musicDevice{0};

namespace {

// The procedure MusicWindowProc replaced. The lock covers the moment between the swap and storing
// the old procedure, in which the window thread may already deliver a message.
std::mutex previousProcLock;
platform::WindowProc previousProc = nullptr;

platform::LResult PassOn(platform::WindowHandle window, std::uint32_t message,
                         platform::WParam wParam, platform::LParam lParam) {
    platform::WindowProc next;
    {
        // Only the copy is made under the lock: the next procedure may lead back here on the same
        // thread, and this mutex cannot be locked twice.
        std::lock_guard lock(previousProcLock);
        next = previousProc;
    }
    return platform::CallWindowProc(next, window, message, wParam, lParam);
}

platform::MusicDevice DeviceOf(platform::WParam wParam) {
    return static_cast<platform::MusicDevice>(wParam);
}

}  // namespace

platform::LResult MusicWindowProc(platform::WindowHandle window, std::uint32_t message,
                                  platform::WParam wParam, platform::LParam lParam) {
    switch (message) {
        case wmMusicOpen:
            return platform::MciOpen(reinterpret_cast<const char*>(wParam),
                                     reinterpret_cast<const char*>(lParam));
        case wmMusicClose:
            platform::MciClose(DeviceOf(wParam));
            return 0;
        case wmMusicPlay:
            platform::MciPlay(DeviceOf(wParam), (lParam & mciNotify) != 0, window);
            return 0;
        case wmMusicStop:
            platform::MciStop(DeviceOf(wParam));
            return 0;
        case platform::mmMciNotify:
            // The tune reached its end: start it again. Any other outcome ends the looping.
            if (wParam == platform::mciNotifySuccessful) {
                // Here lParam carries the device and wParam the outcome. Asking for the
                // notification again keeps the loop going.
                platform::MciPlay(static_cast<platform::MusicDevice>(lParam), true, window);
            }
            break;
        case platform::wmDestroy:
            if (musicDevice != 0) platform::MciClose(musicDevice);
            // No return here, so that ScreenWindowProc further down still gets the message and
            // posts the quit.
            break;
    }
    return PassOn(window, message, wParam, lParam);
}

void InstallMusicWindowProc() {
    std::lock_guard lock(previousProcLock);
    previousProc = platform::SetWindowProc(mainWindow, MusicWindowProc);
}

void StartMusic() {
    musicDevice = static_cast<platform::MusicDevice>(platform::SendMessage(
        mainWindow, wmMusicOpen, reinterpret_cast<platform::WParam>(musicDeviceType),
        reinterpret_cast<platform::LParam>(musicFile)));
    // After a failed open this sends device 0, which MciPlay does not find, so there is no music.
    platform::SendMessage(mainWindow, wmMusicPlay, musicDevice, mciNotify);
}
