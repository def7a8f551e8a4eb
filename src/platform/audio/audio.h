// Sound: one voice of short wave effects (game thread), and a music device in the manner of the
// desktop's multimedia commands (window thread). Without an audio device everything is silent and
// nothing fails loudly or hangs.
//
// Threads. The callers (the game thread's waves, the window thread's music commands) never wait
// for the sound server. The audio thread, started by the first command, is the only one that opens
// and closes the output, which may take as long as the server does; SDL's mixing thread runs the
// mixer's callbacks, which count the tune's frames and post its end.
//
// The output: closed -> (an attempt) -> open -> lost (SDL reports the device removed; under SDL's
// PipeWire driver, which does not, the mixer has not run for half a second) -> closed again, and
// attempts follow as ReopenPolicy says (none in a run that never had an output). While it is open
// the callers play through the mixer; while it is not, waves are dropped, and the music commands
// change only what should be playing: the tunes are loaded whenever an output opens, and the tune
// that was playing starts again from its beginning, its end notification still due. The first
// command of a run waits up to 100 ms for the first attempt, so that with no output at all MciOpen
// fails as it always did; a server that does not answer costs that wait once.
//
// Locks, outermost first: the module's mixer lock (the output's state, the devices, the waves, and
// every mixer call of a caller; the audio thread opens and closes without it while the output is
// not open), then SDL's audio device lock (taken by the mixer's calls, held while it mixes), then
// the end notification's lock and the audio thread's wake-up lock, both innermost. Relied on: the
// mixer's loading, playing and halting may run on any thread while the output is open, and a
// removed device is reported by an SDL_AUDIODEVICEREMOVED event, on whichever thread SDL notices.
// The process may end at any moment, even with the audio thread blocked in the server's hands.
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
// fails). 0 on failure, and in a run without any sound output.
MusicDevice MciOpen(std::string_view deviceType, std::string_view backslashPath);
// Plays from position 0. With notify, when the end is reached mmMciNotify arrives in the window
// thread's queue for callbackWindow with wParam mciNotifySuccessful and lParam the device.
// False (and nothing happens) for device 0 or a closed device. Without an output the play waits,
// silent, for one to open.
bool MciPlay(MusicDevice device, bool notify, WindowHandle callbackWindow);
// Stop and close cancel a pending end notification.
bool MciStop(MusicDevice device);
bool MciClose(MusicDevice device);

}  // namespace platform
