#include "platform/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/audio/midi_length.h"
#include "platform/audio/reopen_policy.h"
#include "platform/audio/wave_file.h"
#include "platform/system/complaints.h"
#include "platform/system/files.h"
#include "platform/system/process.h"

// The synthesiser's library loads a soundfont's samples on an OpenMP team, one thread per core,
// whose pool then idles for the rest of the process. Weak: the runtime is there only through it.
extern "C" [[gnu::weak]] void omp_set_num_threads(int count);

namespace platform {
namespace {

// General MIDI soundfonts, the first one present wins: Debian's small GM font, its larger FluidR3
// font, then whatever the system's default GM alternative points at.
constexpr const char* soundFontPaths[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
};

constexpr int effectChannel = 0;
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

// Module state is never destroyed: the mixer's thread may still play a wave or report an end, and
// the audio thread may still wait for a stalled server, while the process exits.

// Outer lock: the output's state, the devices, the waves, and every call into the mixer but the
// blocking ones of the audio thread (open, close), which it makes while outputOpen is false.
std::mutex& mixerLock = *new std::mutex;
std::condition_variable& firstAttemptSettled = *new std::condition_variable;
bool outputOpen = false;
bool firstAttemptOver = false;
bool runWithoutOutput = false;  // the first attempt failed: the run stays silent
bool firstWaitOver = false;     // a caller has waited for the first attempt already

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

// --- End notification
//
// Ends are reported on the mixer's thread: by the frame count below once the tune's last event has
// been mixed, or by the mixer when the synthesiser falls silent (also inside a halt, under the
// mixer's lock). A report only takes the pending notification and posts it; the window thread
// replays. Whoever takes the pending notification first owns it, so after a stop, a new play or
// the other report there is nothing left to post.

struct PendingNotify {
    MusicDevice device = 0;  // 0: none pending
    WindowHandle window = nullptr;
};

std::mutex& notifyLock = *new std::mutex;  // innermost lock: never held while calling the mixer
PendingNotify pending;

PendingNotify TakePending() {
    std::lock_guard lock(notifyLock);
    PendingNotify taken = pending;
    pending = {};
    return taken;
}

// The pending notification of the device, taken away; a notification of another device stays.
PendingNotify TakePendingOf(MusicDevice device) {
    std::lock_guard lock(notifyLock);
    if (pending.device != device) return {};
    PendingNotify taken = pending;
    pending = {};
    return taken;
}

void ArmPending(MusicDevice device, WindowHandle window) {
    std::lock_guard lock(notifyLock);
    pending = {device, window};
}

void Notify(const PendingNotify& notify, WParam code) {
    if (notify.device == 0) return;
    PostMessage(notify.window, mmMciNotify, code, static_cast<LParam>(notify.device));
}

void MusicFinished() {
    Notify(TakePending(), mciNotifySuccessful);
}

// Output frames mixed since the current tune started, and the frame of its end (0: no end to
// watch). Counted on the mixer's thread after every mix.
std::atomic<std::uint64_t> tuneFramesPlayed{0};
std::atomic<std::uint64_t> tuneEndFrame{0};
int outputRate = audioSampleRate;
int outputFrameBytes = 2 * audioChannels;

void CountMixedFrames(void*, Uint8*, int bytes) {
    lastMixMs = NowMs();
    const std::uint64_t played = tuneFramesPlayed +=
        static_cast<std::uint64_t>(bytes) / outputFrameBytes;
    std::uint64_t end = tuneEndFrame.load();
    if (end != 0 && played >= end && tuneEndFrame.compare_exchange_strong(end, 0)) {
        MusicFinished();
    }
}

// --- Wave effects

// Our stand-in for the desktop's default sound: a soft blip of 70 ms, a 660 Hz tone that fades out,
// as a 16-bit mono wave file in memory.
std::string DefaultSoundWave() {
    constexpr std::uint32_t rate = 22050;
    constexpr std::uint32_t frames = rate * 70 / 1000;
    constexpr double pi = 3.14159265358979323846;
    std::vector<std::int16_t> samples(frames);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double attack = std::min(1.0, t / 0.004);
        const double level = 6000.0 * attack * std::exp(-t / 0.02);
        samples[i] = static_cast<std::int16_t>(level * std::sin(2.0 * pi * 660.0 * t));
    }
    return MonoWaveFile(rate, samples);
}

Mix_Chunk* LoadDefaultSound() {
    const std::string wave = DefaultSoundWave();
    return Mix_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size())), 1);
}

// Decoded in the output's format, once per path while it is open; nullptr marks a file that
// cannot be played.
std::unordered_map<std::string, Mix_Chunk*>& waves =
    *new std::unordered_map<std::string, Mix_Chunk*>;
Mix_Chunk* defaultSound = nullptr;

Mix_Chunk* WaveFor(std::string_view backslashPath) {
    const auto [entry, isNew] = waves.try_emplace(std::string(backslashPath), nullptr);
    if (isNew) entry->second = Mix_LoadWAV(ResolvePath(backslashPath).c_str());
    if (entry->second) return entry->second;
    if (!defaultSound) defaultSound = LoadDefaultSound();
    return defaultSound;
}

// --- Music devices

struct Tune {
    std::filesystem::path path;
    double lengthMs;   // from the start to the tune's last event
    Mix_Music* music;  // loaded while the output is open, else nullptr
};
std::map<MusicDevice, Tune>& devices = *new std::map<MusicDevice, Tune>;
MusicDevice nextDevice = 1;
// The device the mixer's one music stream belongs to; it plays on when a lost output is back.
MusicDevice playingDevice = 0;
bool tuneInMixer = false;  // the mixer was told to play it

Mix_Music* LoadTune(const std::filesystem::path& path) {
    // One thread loads the samples just the same; a count the user set is left alone.
    if (omp_set_num_threads != nullptr && std::getenv("OMP_NUM_THREADS") == nullptr)
        omp_set_num_threads(1);
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    lastMixMs = NowMs();  // the mixer may have waited for the soundfont
    return music;
}

// Starts the tune from its beginning; mixerLock held, the output open and the tune loaded.
bool StartTune(const Tune& tune) {
    tuneEndFrame = 0;
    tuneFramesPlayed = 0;
    tuneInMixer = Mix_PlayMusic(tune.music, 1) == 0;
    return tuneInMixer;
}

// The end is the tune's last event, as a sequencer counts it: the synthesiser itself reports the
// end only seconds later, once the last notes have rung out, which would leave a pause in the loop.
void WatchTuneEnd(const Tune& tune) {
    tuneEndFrame = static_cast<std::uint64_t>(tune.lengthMs * outputRate / 1000.0);
}

void HaltTune() {
    tuneEndFrame = 0;
    if (tuneInMixer) Mix_HaltMusic();
    tuneInMixer = false;
}

// Shorter than this, a tune would end about as soon as it starts, over and over.
constexpr double shortestTuneMs = 100;
// Larger than this, a file is no tune of the game's.
constexpr std::uintmax_t largestTuneBytes = 16 << 20;

// --- The output, opened and closed on the audio thread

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
    Mix_SetPostMix(CountMixedFrames, nullptr);
    watchMixer = std::string_view(SDL_GetCurrentAudioDriver()) == "pipewire";
    return true;
}

// The tunes are loaded for the new output, and the one that was playing starts again from its
// beginning; mixerLock held.
void ResumeTunes() {
    for (auto& [device, tune] : devices) {
        if (!tune.music) tune.music = LoadTune(tune.path);
    }
    if (playingDevice == 0) return;
    const Tune& tune = devices.at(playingDevice);
    if (!tune.music || !StartTune(tune)) {
        TakePendingOf(playingDevice);
        playingDevice = 0;
        return;
    }
    WatchTuneEnd(tune);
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
        HaltTune();
        Mix_HaltChannel(-1);
        for (auto& [device, tune] : devices) {
            if (tune.music) Mix_FreeMusic(tune.music);
            tune.music = nullptr;
        }
        for (const auto& [path, wave] : waves) {
            if (wave) Mix_FreeChunk(wave);
        }
        waves.clear();
        if (defaultSound) Mix_FreeChunk(defaultSound);
        defaultSound = nullptr;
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

// mixerLock held by lock.
void AwaitFirstAttempt(std::unique_lock<std::mutex>& lock) {
    std::call_once(audioThreadOnce, [] { std::thread(AudioThread).detach(); });
    if (firstWaitOver) return;
    firstAttemptSettled.wait_for(lock, firstOpenWait, [] { return firstAttemptOver; });
    firstWaitOver = true;
}

}  // namespace

void PlayWave(std::string_view backslashPath) {
    std::unique_lock lock(mixerLock);
    AwaitFirstAttempt(lock);
    if (!outputOpen) return;
    Mix_Chunk* wave = WaveFor(backslashPath);
    if (wave) Mix_PlayChannel(effectChannel, wave, 0);
}

MusicDevice MciOpen(std::string_view deviceType, std::string_view backslashPath) {
    if (!SameIgnoringCase(deviceType, "mpegvideo")) return 0;
    const std::filesystem::path path = ResolvePath(backslashPath);
    // The device plays Standard MIDI Files to a known end; anything else fails the open, as it
    // would on the desktop, rather than ending at once and being replayed in a tight loop.
    const std::optional<std::string> bytes = ReadWholeFile(path, largestTuneBytes);
    const std::optional<double> lengthMs = bytes ? MidiLengthMs(*bytes) : std::nullopt;
    if (!lengthMs || *lengthMs < shortestTuneMs) return 0;
    std::unique_lock lock(mixerLock);
    AwaitFirstAttempt(lock);
    if (runWithoutOutput) return 0;
    Tune tune{path, *lengthMs, nullptr};
    if (outputOpen) {
        tune.music = LoadTune(path);
        if (!tune.music) return 0;
    }
    const MusicDevice device = nextDevice++;
    devices.emplace(device, std::move(tune));
    return device;
}

bool MciPlay(MusicDevice device, bool notify, WindowHandle callbackWindow) {
    PendingNotify superseded;
    {
        std::lock_guard lock(mixerLock);
        const auto found = devices.find(device);
        if (found == devices.end()) return false;
        // The mixer has one music stream: this play replaces whatever it was playing, and with it
        // that play's notification.
        superseded = TakePending();
        playingDevice = device;
        const Tune& tune = found->second;
        const bool audible = outputOpen && tune.music;
        if (!audible) {
            HaltTune();  // this one starts when it can be heard
        } else if (!StartTune(tune)) {
            playingDevice = 0;
            return false;
        }
        if (notify) ArmPending(device, callbackWindow);
        if (audible) WatchTuneEnd(tune);
    }
    Notify(superseded, mciNotifySuperseded);
    return true;
}

bool MciStop(MusicDevice device) {
    PendingNotify aborted;
    {
        std::lock_guard lock(mixerLock);
        if (devices.find(device) == devices.end()) return false;
        aborted = TakePendingOf(device);
        if (playingDevice == device) {
            HaltTune();
            playingDevice = 0;
        }
    }
    Notify(aborted, mciNotifyAborted);
    return true;
}

bool MciClose(MusicDevice device) {
    std::lock_guard lock(mixerLock);
    const auto found = devices.find(device);
    if (found == devices.end()) return false;
    // Closing answers nothing: the device, and usually its window, are going away.
    TakePendingOf(device);
    if (playingDevice == device) {
        HaltTune();
        playingDevice = 0;
    }
    if (found->second.music) Mix_FreeMusic(found->second.music);
    devices.erase(found);
    return true;
}

}  // namespace platform
