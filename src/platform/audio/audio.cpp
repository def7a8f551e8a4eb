#include "platform/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/audio/midi_length.h"
#include "platform/audio/wave_file.h"
#include "platform/system/files.h"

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

std::once_flag audioOnce;
bool audioOpen = false;

// --- End notification
//
// Ends are reported on the audio thread: by the frame count below once the tune's last event has
// been mixed, or by the mixer when the synthesiser falls silent (also inside a halt, under the
// mixer's lock). A report only takes the pending notification and posts it; the window thread
// replays. Whoever takes the pending notification first owns it, so after a stop, a new play or
// the other report there is nothing left to post.

struct PendingNotify {
    MusicDevice device = 0;  // 0: none pending
    WindowHandle window = nullptr;
};

// Module state is never destroyed: the mixer's thread may still play a wave or report an end while
// the process exits.
std::mutex& notifyLock = *new std::mutex;  // innermost lock: never held while calling the mixer
PendingNotify pending;

PendingNotify TakePending() {
    std::lock_guard lock(notifyLock);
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
// watch). Counted on the audio thread after every mix.
std::atomic<std::uint64_t> tuneFramesPlayed{0};
std::atomic<std::uint64_t> tuneEndFrame{0};
int outputRate = audioSampleRate;
int outputFrameBytes = 2 * audioChannels;

void CountMixedFrames(void*, Uint8*, int bytes) {
    const std::uint64_t played = tuneFramesPlayed +=
        static_cast<std::uint64_t>(bytes) / outputFrameBytes;
    std::uint64_t end = tuneEndFrame.load();
    if (end != 0 && played >= end && tuneEndFrame.compare_exchange_strong(end, 0)) {
        MusicFinished();
    }
}

// --- Opening the output

void SelectSoundFont() {
    for (const char* path : soundFontPaths) {
        std::error_code error;
        if (std::filesystem::exists(path, error)) {
            Mix_SetSoundFonts(path);
            return;
        }
    }
}

void OpenAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SelectSoundFont();
    // Without a MIDI decoder the music's open fails later and the game is silent; effects still
    // play.
    Mix_Init(MIX_INIT_MID);
    if (Mix_OpenAudio(audioSampleRate, AUDIO_S16SYS, audioChannels, mixChunkSamples) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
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
    audioOpen = true;
}

// Opens the output once, from whichever thread needs it first; a failure stays a failure.
bool AudioReady() {
    std::call_once(audioOnce, OpenAudio);
    return audioOpen;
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

std::mutex& waveLock = *new std::mutex;
// Decoded once per path for the whole run; nullptr marks a file that cannot be played.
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

// Taken before the mixer's own lock, never inside notifyLock.
std::mutex& deviceLock = *new std::mutex;
struct Tune {
    Mix_Music* music;
    std::uint64_t endFrame;  // output frames from the start to the tune's last event
};
std::map<MusicDevice, Tune>& devices = *new std::map<MusicDevice, Tune>;
MusicDevice nextDevice = 1;
MusicDevice playingDevice = 0;  // the device the mixer's one music stream belongs to

// The pending notification of the device, taken away; a notification of another device stays.
PendingNotify TakePendingOf(MusicDevice device) {
    std::lock_guard lock(notifyLock);
    if (pending.device != device) return {};
    PendingNotify taken = pending;
    pending = {};
    return taken;
}

// Shorter than this, a tune would end about as soon as it starts, over and over.
constexpr double shortestTuneMs = 100;
// Larger than this, a file is no tune of the game's.
constexpr std::uintmax_t largestTuneBytes = 16 << 20;

}  // namespace

void PlayWave(std::string_view backslashPath) {
    if (!AudioReady()) return;
    std::lock_guard lock(waveLock);
    Mix_Chunk* wave = WaveFor(backslashPath);
    if (wave) Mix_PlayChannel(effectChannel, wave, 0);
}

MusicDevice MciOpen(std::string_view deviceType, std::string_view backslashPath) {
    if (!SameIgnoringCase(deviceType, "mpegvideo")) return 0;
    if (!AudioReady()) return 0;
    const std::filesystem::path path = ResolvePath(backslashPath);
    // The device plays Standard MIDI Files to a known end; anything else fails the open, as it
    // would on the desktop, rather than ending at once and being replayed in a tight loop.
    const std::optional<std::string> bytes = ReadWholeFile(path, largestTuneBytes);
    const std::optional<double> lengthMs = bytes ? MidiLengthMs(*bytes) : std::nullopt;
    if (!lengthMs || *lengthMs < shortestTuneMs) return 0;
    // One thread loads the samples just the same; a count the user set is left alone.
    if (omp_set_num_threads != nullptr && std::getenv("OMP_NUM_THREADS") == nullptr)
        omp_set_num_threads(1);
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) return 0;
    // The end is the tune's last event, as a sequencer counts it: the synthesiser itself reports
    // the end only seconds later, once the last notes have rung out, which would leave a pause in
    // the loop.
    const auto endFrame = static_cast<std::uint64_t>(*lengthMs * outputRate / 1000.0);
    std::lock_guard lock(deviceLock);
    const MusicDevice device = nextDevice++;
    devices[device] = {music, endFrame};
    return device;
}

bool MciPlay(MusicDevice device, bool notify, WindowHandle callbackWindow) {
    PendingNotify superseded;
    {
        std::lock_guard lock(deviceLock);
        const auto found = devices.find(device);
        if (found == devices.end()) return false;
        // The mixer has one music stream: this play replaces whatever it was playing, and with it
        // that play's notification.
        superseded = TakePending();
        tuneEndFrame = 0;
        tuneFramesPlayed = 0;
        if (Mix_PlayMusic(found->second.music, 1) != 0) {
            playingDevice = 0;
            return false;
        }
        playingDevice = device;
        if (notify) ArmPending(device, callbackWindow);
        tuneEndFrame = found->second.endFrame;
    }
    Notify(superseded, mciNotifySuperseded);
    return true;
}

bool MciStop(MusicDevice device) {
    PendingNotify aborted;
    {
        std::lock_guard lock(deviceLock);
        if (devices.find(device) == devices.end()) return false;
        aborted = TakePendingOf(device);
        if (playingDevice == device) {
            tuneEndFrame = 0;
            Mix_HaltMusic();
            playingDevice = 0;
        }
    }
    Notify(aborted, mciNotifyAborted);
    return true;
}

bool MciClose(MusicDevice device) {
    std::lock_guard lock(deviceLock);
    const auto found = devices.find(device);
    if (found == devices.end()) return false;
    // Closing answers nothing: the device, and usually its window, are going away.
    TakePendingOf(device);
    if (playingDevice == device) {
        tuneEndFrame = 0;
        Mix_HaltMusic();
        playingDevice = 0;
    }
    Mix_FreeMusic(found->second.music);
    devices.erase(found);
    return true;
}

}  // namespace platform
