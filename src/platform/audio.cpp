#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/files.h"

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

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Our stand-in for the desktop's default sound: a soft blip of 70 ms, a 660 Hz tone that fades out,
// as a 16-bit mono wave file in memory.
std::vector<std::uint8_t> DefaultSoundWave() {
    constexpr std::uint32_t rate = 22050;
    constexpr std::uint32_t frames = rate * 70 / 1000;
    constexpr std::uint32_t dataBytes = frames * 2;
    std::vector<std::uint8_t> wave;
    wave.reserve(44 + dataBytes);
    for (char c : std::string_view("RIFF")) wave.push_back(static_cast<std::uint8_t>(c));
    PutLittleEndian(wave, 36 + dataBytes, 4);  // RIFF chunk size
    for (char c : std::string_view("WAVEfmt ")) wave.push_back(static_cast<std::uint8_t>(c));
    PutLittleEndian(wave, 16, 4);        // fmt chunk size
    PutLittleEndian(wave, 1, 2);         // format: PCM
    PutLittleEndian(wave, 1, 2);         // channels
    PutLittleEndian(wave, rate, 4);      // sample rate
    PutLittleEndian(wave, rate * 2, 4);  // bytes per second
    PutLittleEndian(wave, 2, 2);         // block align
    PutLittleEndian(wave, 16, 2);        // bits per sample
    for (char c : std::string_view("data")) wave.push_back(static_cast<std::uint8_t>(c));
    PutLittleEndian(wave, dataBytes, 4);  // data chunk size
    constexpr double pi = 3.14159265358979323846;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double attack = std::min(1.0, t / 0.004);
        const double level = 6000.0 * attack * std::exp(-t / 0.02);
        const auto sample = static_cast<std::int16_t>(level * std::sin(2.0 * pi * 660.0 * t));
        PutLittleEndian(wave, static_cast<std::uint16_t>(sample), 2);
    }
    return wave;
}

Mix_Chunk* LoadDefaultSound() {
    const std::vector<std::uint8_t> wave = DefaultSoundWave();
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

bool SameDeviceType(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The pending notification of the device, taken away; a notification of another device stays.
PendingNotify TakePendingOf(MusicDevice device) {
    std::lock_guard lock(notifyLock);
    if (pending.device != device) return {};
    PendingNotify taken = pending;
    pending = {};
    return taken;
}

// --- Length of a tune

// The end of a tune is its last event, as a sequencer counts it: the synthesiser itself reports
// the end only seconds later, once the last notes have rung out, which would leave a pause in the
// loop.

struct ByteReader {
    const std::string& bytes;
    std::size_t at;
    std::size_t end;

    bool Has(std::size_t count) const { return end - at >= count; }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(bytes[at++]); }
    std::uint32_t BigEndian(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) value = (value << 8) | Byte();
        return value;
    }
    bool VariableLength(std::uint32_t& value) {
        value = 0;
        for (int i = 0; i < 4 && Has(1); ++i) {
            const std::uint8_t byte = Byte();
            value = (value << 7) | (byte & 0x7F);
            if ((byte & 0x80) == 0) return true;
        }
        return false;
    }
};

// From this tick on a quarter note lasts this many microseconds.
struct TempoChange {
    std::uint64_t tick;
    std::uint32_t microsPerQuarter;
};

// Walks one track's events, noting its tempo changes and the tick of its last event. False for a
// track that breaks off or makes no sense.
bool ReadTrack(ByteReader track, std::vector<TempoChange>& tempos, std::uint64_t& lastTick) {
    std::uint64_t tick = 0;
    std::uint8_t runningStatus = 0;
    while (track.Has(1)) {
        std::uint32_t delta = 0;
        if (!track.VariableLength(delta) || !track.Has(1)) return false;
        tick += delta;
        lastTick = std::max(lastTick, tick);
        std::uint8_t status = static_cast<std::uint8_t>(track.bytes[track.at]);
        if (status < 0x80) {
            if (runningStatus == 0) return false;
            status = runningStatus;  // the byte is the first data byte
        } else {
            ++track.at;
        }
        std::uint32_t length = 0;
        if (status == 0xFF) {  // meta event
            if (!track.Has(1)) return false;
            const std::uint8_t type = track.Byte();
            if (!track.VariableLength(length) || !track.Has(length)) return false;
            if (type == 0x51 && length == 3) {
                const std::uint32_t microsPerQuarter = track.BigEndian(3);
                if (microsPerQuarter == 0) return false;
                tempos.push_back({tick, microsPerQuarter});
            } else {
                track.at += length;
            }
            if (type == 0x2F) return true;  // end of track
            runningStatus = 0;
        } else if (status == 0xF0 || status == 0xF7) {  // system exclusive
            if (!track.VariableLength(length) || !track.Has(length)) return false;
            track.at += length;
            runningStatus = 0;
        } else {  // channel message: program change and channel pressure carry one data byte
            const std::uint8_t kind = status & 0xF0;
            length = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
            if (!track.Has(length)) return false;
            track.at += length;
            runningStatus = status;
        }
    }
    return true;
}

// Milliseconds of the ticks up to lastTick, through the tempo changes before it.
double TicksToMs(std::uint64_t lastTick, std::uint32_t division, std::vector<TempoChange> tempos) {
    if (division & 0x8000) {  // frames a second and ticks a frame: no tempo applies
        const int framesPerSecond = -static_cast<std::int8_t>(division >> 8);
        const int ticksPerFrame = static_cast<int>(division & 0xFF);
        if (framesPerSecond <= 0 || ticksPerFrame == 0) return 0;
        return 1000.0 * static_cast<double>(lastTick) / (framesPerSecond * ticksPerFrame);
    }
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    double micros = 0;
    std::uint64_t tick = 0;
    std::uint32_t microsPerQuarter = 500000;  // 120 beats a minute until told otherwise
    for (const TempoChange& change : tempos) {
        if (change.tick >= lastTick) break;
        micros += static_cast<double>(change.tick - tick) * microsPerQuarter / division;
        tick = change.tick;
        microsPerQuarter = change.microsPerQuarter;
    }
    micros += static_cast<double>(lastTick - tick) * microsPerQuarter / division;
    return micros / 1000.0;
}

// Shorter than this, a tune would end about as soon as it starts, over and over.
constexpr double shortestTuneMs = 100;

// Milliseconds from the start of a Standard MIDI File to its last event; nothing for bytes that are
// no such file, or a tune of next to no length.
std::optional<double> MidiLengthMs(const std::string& bytes) {
    ByteReader file{bytes, 0, bytes.size()};
    if (!file.Has(14) || bytes.compare(0, 4, "MThd") != 0) return std::nullopt;
    file.at = 4;
    const std::uint32_t headerLength = file.BigEndian(4);
    file.BigEndian(2);  // format
    file.BigEndian(2);  // track count
    const std::uint32_t division = file.BigEndian(2);
    if (headerLength < 6 || !(ByteReader{bytes, 8, bytes.size()}.Has(headerLength))) {
        return std::nullopt;
    }
    file.at = 8 + headerLength;

    std::vector<TempoChange> tempos;
    std::uint64_t lastTick = 0;
    int tracks = 0;
    while (file.Has(8)) {
        const bool isTrack = bytes.compare(file.at, 4, "MTrk") == 0;
        file.at += 4;
        const std::uint32_t length = file.BigEndian(4);
        if (!file.Has(length)) return std::nullopt;
        if (isTrack) {
            if (!ReadTrack({bytes, file.at, file.at + length}, tempos, lastTick))
                return std::nullopt;
            ++tracks;
        }
        file.at += length;
    }
    if (tracks == 0 || division == 0) return std::nullopt;

    const double ms = TicksToMs(lastTick, division, std::move(tempos));
    if (ms < shortestTuneMs) return std::nullopt;
    return ms;
}

// The whole file, or nothing when it is missing or too large to be a tune.
std::optional<std::string> ReadTuneFile(const std::filesystem::path& path) {
    constexpr std::uintmax_t largestTune = 16 << 20;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > largestTune) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string bytes(size, '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
    return bytes;
}

}  // namespace

void PlayWave(std::string_view backslashPath) {
    if (!AudioReady()) return;
    std::lock_guard lock(waveLock);
    Mix_Chunk* wave = WaveFor(backslashPath);
    if (wave) Mix_PlayChannel(effectChannel, wave, 0);
}

MusicDevice MciOpen(std::string_view deviceType, std::string_view backslashPath) {
    if (!SameDeviceType(deviceType, "mpegvideo")) return 0;
    if (!AudioReady()) return 0;
    const std::filesystem::path path = ResolvePath(backslashPath);
    // The device plays Standard MIDI Files to a known end; anything else fails the open, as it
    // would on the desktop, rather than ending at once and being replayed in a tight loop.
    const std::optional<std::string> bytes = ReadTuneFile(path);
    const std::optional<double> lengthMs = bytes ? MidiLengthMs(*bytes) : std::nullopt;
    if (!lengthMs) return 0;
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) return 0;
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
