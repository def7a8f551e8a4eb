// Inside the platform only: the sound output, opened and closed on the audio thread (audio.h tells
// its states and locks), as the tunes and the effects see it. The module's state is never
// destroyed: the mixer's thread may still play a wave or report an end, and the audio thread may
// still wait for a stalled server, while the process exits.
#pragma once

#include <mutex>

namespace platform {

// Outer lock: the output's state, the devices, the waves, and every call into the mixer but the
// blocking ones of the audio thread (open, close), which it makes while outputOpen is false.
extern std::mutex& mixerLock;
extern bool outputOpen;
extern bool runWithoutOutput;  // the first attempt failed: the run stays silent
extern int outputRate;         // frames a second, as the output was opened

// Starts the audio thread with the first command of a run, and waits a moment for its first
// attempt to open the output; mixerLock held by lock.
void AwaitFirstAttempt(std::unique_lock<std::mutex>& lock);

// The mixer was kept from running just now, as by a tune's load, and is not to count as stopped.
void MixerKeptBusy();

}  // namespace platform
