// Inside the platform only: the music devices (audio.h's Mci commands), as the output sees them:
// the mixer's hooks that follow a tune to its end, and what an output's opening and closing does to
// the tunes. mixerLock held where it says so.
#pragma once

#include <cstdint>

namespace platform {

// The mixer's report that the synthesiser fell silent, on the mixer's thread.
void MusicFinished();
// That many output frames were mixed, on the mixer's thread after every mix.
void CountTuneFrames(std::uint64_t frames);

// The tunes are loaded for the new output, and the one that was playing starts again from its
// beginning; mixerLock held.
void ResumeTunes();
// The tune halted, and every tune's decoding freed with the output it was made for; what was
// playing stays, to resume. mixerLock held.
void ReleaseTunes();

}  // namespace platform
