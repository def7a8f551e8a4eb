// Sound: one voice of short wave effects (game thread), and a music device in the manner of the
// desktop's multimedia commands (window thread). Without an audio device everything is silent and
// nothing fails loudly or hangs.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/window/window.h"

namespace platform {

// Starts the wave file at once and returns; a sound still playing is cut off. A file that cannot
// be found or played plays a short default sound instead. Decoded waves are kept by path.
void PlayWave(std::string_view backslashPath);

// What the mixer puts out: interleaved 16-bit signed samples.
inline constexpr int audioSampleRate = 44100;
inline constexpr int audioChannels = 2;

// Music device: a MIDI file through the General MIDI synthesiser.
using MusicDevice = std::uint32_t;  // 0 = none
inline constexpr WParam mciNotifySuccessful = 0x0001;
inline constexpr WParam mciNotifySuperseded = 0x0002;
inline constexpr WParam mciNotifyAborted = 0x0004;
inline constexpr WParam mciNotifyFailure = 0x0008;

// Opens the file as a device of the given type ("mpegvideo" names the MIDI player; any other type
// fails). 0 on failure.
MusicDevice MciOpen(std::string_view deviceType, std::string_view backslashPath);
// Plays from position 0. With notify, when the end is reached mmMciNotify arrives in the window
// thread's queue for callbackWindow with wParam mciNotifySuccessful and lParam the device.
// False (and nothing happens) for device 0 or a closed device.
bool MciPlay(MusicDevice device, bool notify, WindowHandle callbackWindow);
// Stop and close cancel a pending end notification.
bool MciStop(MusicDevice device);
bool MciClose(MusicDevice device);

}  // namespace platform
