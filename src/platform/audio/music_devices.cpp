#include "platform/audio/music_devices.h"

#include <SDL_mixer.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/audio/audio.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/midi_length.h"
#include "platform/system/files.h"

// The synthesiser's library loads a soundfont's samples on an OpenMP team, one thread per core,
// whose pool then idles for the rest of the process. Weak: the runtime is there only through it.
extern "C" [[gnu::weak]] void omp_set_num_threads(int count);

namespace platform {
namespace {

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

// Output frames mixed since the current tune started, and the frame of its end (0: no end to
// watch).
std::atomic<std::uint64_t> tuneFramesPlayed{0};
std::atomic<std::uint64_t> tuneEndFrame{0};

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
    MixerKeptBusy();  // the mixer may have waited for the soundfont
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

}  // namespace

void MusicFinished() {
    Notify(TakePending(), mciNotifySuccessful);
}

void CountTuneFrames(std::uint64_t frames) {
    const std::uint64_t played = tuneFramesPlayed += frames;
    std::uint64_t end = tuneEndFrame.load();
    if (end != 0 && played >= end && tuneEndFrame.compare_exchange_strong(end, 0)) {
        MusicFinished();
    }
}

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

void ReleaseTunes() {
    HaltTune();
    for (auto& [device, tune] : devices) {
        if (tune.music) Mix_FreeMusic(tune.music);
        tune.music = nullptr;
    }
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
