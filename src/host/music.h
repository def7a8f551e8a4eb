// Background music: one MIDI tune looping for the whole run. Every music command runs on the window
// thread: the game thread asks with a private window message, MusicWindowProc carries it out, and
// the device's end notification, posted to the same window, starts the tune again.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/audio/audio.h"
#include "platform/window/window.h"

// Private messages of the game window.
// wParam: device type text, lParam: file path text (both NUL-terminated); returns the device or 0.
inline constexpr std::uint32_t wmMusicOpen = platform::wmUser + 1;
// wParam: device.
inline constexpr std::uint32_t wmMusicClose = platform::wmUser + 2;
// wParam: device, lParam: extra play flags (mciNotify). Plays from the start.
inline constexpr std::uint32_t wmMusicPlay = platform::wmUser + 3;
// wParam: device.
inline constexpr std::uint32_t wmMusicStop = platform::wmUser + 4;

// Play flag: post the end notification to the window that asked for the play.
inline constexpr platform::LParam mciNotify = 0x00000001;

inline constexpr const char* musicDeviceType = "mpegvideo";
inline constexpr const char* musicFile = "sound\\shooting.mid";

// Set by StartMusic on the game thread, read by the window thread when the window is destroyed.
extern std::atomic<platform::MusicDevice> musicDevice;  // 0 = none

platform::LResult MusicWindowProc(platform::WindowHandle window, std::uint32_t message,
                                  platform::WParam wParam, platform::LParam lParam);
// Installs MusicWindowProc in front of mainWindow's current procedure. Game thread, at start-up,
// before the mouse procedure.
void InstallMusicWindowProc();
// Opens the tune and starts it looping; both requests run on the window thread while the game
// thread waits. Game thread, once, just before the main loop.
void StartMusic();
