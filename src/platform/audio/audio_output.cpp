#include "platform/audio/audio_output.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/audio/music_devices.h"
#include "platform/audio/reopen_policy.h"
#include "platform/audio/wave_effects.h"
#include "platform/system/complaints.h"
#include "platform/system/process.h"

namespace platform {

std::mutex& mixerLock = *new std::mutex;
bool outputOpen = false;
bool runWithoutOutput = false;
int outputRate = audioSampleRate;

namespace {

// General MIDI soundfonts, the first one present wins: Debian's small GM font, its larger FluidR3
// font, then whatever the system's default GM alternative points at.
constexpr const char* soundFontPaths[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
};

// About 23 ms at 44.1 kHz: a shot is heard right after its key press.
constexpr int mixChunkSamples = 1024;

// --- The stream's name in the players' sound settings
//
// Set before main, while the process has its one thread: the environment may change only then.
// Whatever the player set there stays. SDL reads its hints from the environment; PulseAudio's
// clients (through pipewire-pulse too) and PipeWire's streams read the icon from theirs.
struct StreamNames {
    StreamNames() {
        setenv("SDL_AUDIO_DEVICE_APP_NAME", "Vantorbel", 0);
        setenv("SDL_AUDIO_DEVICE_STREAM_NAME", "Music and sound effects", 0);
        setenv("PULSE_PROP_application.icon_name", VANTORBEL_APP_ID, 0);
        setenv("PIPEWIRE_PROPS", "{ application.icon-name = " VANTORBEL_APP_ID " }", 0);
    }
};
const StreamNames streamNames;

std::condition_variable& firstAttemptSettled = *new std::condition_variable;
bool firstAttemptOver = false;
bool firstWaitOver = false;  // a caller has waited for the first attempt already

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// When the mixer last ran, or was last kept from running by a tune's load. SDL's PipeWire driver
// reports no lost server: its stream just stops asking for samples, and there an output whose
// mixer has not run for this long counts as lost. Other drivers may ask in bursts.
std::atomic<std::int64_t> lastMixMs{0};
constexpr std::int64_t stoppedMixerMs = 500;
bool watchMixer = false;  // audio thread only

// Innermost lock, never held while calling SDL: what wakes the audio thread.
std::mutex& wakeLock = *new std::mutex;
std::condition_variable& wakeAudioThread = *new std::condition_variable;
bool outputLost = false;

int outputFrameBytes = 2 * audioChannels;

void Mixed(void*, Uint8*, int bytes) {
    lastMixMs = NowMs();
    CountTuneFrames(static_cast<std::uint64_t>(bytes) / outputFrameBytes);
}

void SelectSoundFont() {
    for (const char* path : soundFontPaths) {
        std::error_code error;
        if (std::filesystem::exists(path, error)) {
            Mix_SetSoundFonts(path);
            return;
        }
    }
}

// alsa-lib writes every probe that finds no card as lines of its own; the line of ours says it.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Called on the thread that reports the loss; only wakes the audio thread.
int WatchForLoss(void*, SDL_Event* event) {
    if (event->type == SDL_AUDIODEVICEREMOVED && event->adevice.iscapture == 0) {
        std::lock_guard lock(wakeLock);
        outputLost = true;
        wakeAudioThread.notify_one();
    }
    return 0;
}

// May block for as long as the sound server does not answer; no lock held.
bool OpenMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SelectSoundFont();
    // Without a MIDI decoder the music's open fails later and the game is silent; effects still
    // play.
    Mix_Init(MIX_INIT_MID);
    SDL_AddEventWatch(WatchForLoss, nullptr);
    if (Mix_OpenAudio(audioSampleRate, AUDIO_S16SYS, audioChannels, mixChunkSamples) != 0) {
        SDL_DelEventWatch(WatchForLoss, nullptr);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int channels = audioChannels;
    Uint16 format = AUDIO_S16SYS;
    Mix_QuerySpec(&outputRate, &format, &channels);
    outputFrameBytes = std::max(1, channels * static_cast<int>(SDL_AUDIO_BITSIZE(format)) / 8);
    Mix_AllocateChannels(effectChannel + 1);
    // The tune alone nearly fills the output's range, and so does an explosion; at half level the
    // music leaves the effects room instead of both clipping together.
    Mix_VolumeMusic(MIX_MAX_VOLUME / 2);
    // The synthesiser's own end report stays as the fallback; normally the counted end comes first.
    Mix_HookMusicFinished(MusicFinished);
    Mix_SetPostMix(Mixed, nullptr);
    watchMixer = std::string_view(SDL_GetCurrentAudioDriver()) == "pipewire";
    return true;
}

bool OpenOutput() {
    const bool opened = OpenMixer();
    std::lock_guard lock(mixerLock);
    if (!firstAttemptOver) {
        firstAttemptOver = true;
        runWithoutOutput = !opened;
        if (!opened)
            ComplainOncePerRun("no sound", std::string("vantorbel: no sound: ") + SDL_GetError());
        firstAttemptSettled.notify_all();
    }
    if (!opened) return false;
    outputOpen = true;
    lastMixMs = NowMs();
    ResumeTunes();
    return true;
}

// Everything decoded for the lost output goes with it; the play going on stays, to resume.
void CloseOutput() {
    {
        std::lock_guard lock(mixerLock);
        if (!outputOpen) return;
        outputOpen = false;
        Mix_HookMusicFinished(nullptr);
        Mix_SetPostMix(nullptr, nullptr);
        ReleaseTunes();
        ReleaseWaves();
    }
    SDL_DelEventWatch(WatchForLoss, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

[[noreturn]] void AudioThread() {
    NameThisThread("audio");
    snd_lib_error_set_handler(IgnoreAlsaError);
    ReopenPolicy policy;
    policy.Needed(NowMs());
    bool open = false;
    std::unique_lock wake(wakeLock);
    for (;;) {
        if (open && (outputLost || (watchMixer && NowMs() - lastMixMs > stoppedMixerMs))) {
            open = false;
            wake.unlock();
            CloseOutput();
            policy.Lost(NowMs());
            wake.lock();
            continue;
        }
        outputLost = false;  // a report of an output already closed
        const std::optional<std::int64_t> due = policy.NextAttempt();
        if (open && watchMixer) {
            wakeAudioThread.wait_for(wake, std::chrono::milliseconds(stoppedMixerMs / 2));
        } else if (open) {
            wakeAudioThread.wait(wake);
        } else if (!due) {
            wakeAudioThread.wait(wake);
        } else if (*due > NowMs()) {
            wakeAudioThread.wait_for(wake, std::chrono::milliseconds(*due - NowMs()));
        } else {
            wake.unlock();
            open = OpenOutput();
            open ? policy.Opened() : policy.Failed(NowMs());
            wake.lock();
        }
    }
}

std::once_flag audioThreadOnce;

// The first command of a run waits a moment for the output: a machine whose output opens at once
// starts with its sound, and one without any fails the music's open at once. A stalled server costs
// that moment once, and the game plays on in silence until the server answers.
constexpr auto firstOpenWait = std::chrono::milliseconds(100);

}  // namespace

void AwaitFirstAttempt(std::unique_lock<std::mutex>& lock) {
    std::call_once(audioThreadOnce, [] { std::thread(AudioThread).detach(); });
    if (firstWaitOver) return;
    firstAttemptSettled.wait_for(lock, firstOpenWait, [] { return firstAttemptOver; });
    firstWaitOver = true;
}

void MixerKeptBusy() {
    lastMixMs = NowMs();
}

}  // namespace platform
