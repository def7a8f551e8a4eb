// Listening to the game's audio without a sound card: SDL's disk driver writes every mixed sample
// to a file, paced like a real device, and the tests read back what was written in a stretch of
// time. Also the small wave and MIDI files the tests play, written byte by byte.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"

namespace audio_fixture {

// Selects the disk driver with a file of this process before anything opens the audio output,
// overriding the dummy driver the test runner sets.
struct DiskAudio {
    std::filesystem::path file;
    DiskAudio()
        : file(std::filesystem::temp_directory_path() /
               ("vantorbel-audio-" + std::to_string(getpid()) + ".raw")) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }
    ~DiskAudio() {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
};
inline DiskAudio diskAudio;

inline constexpr std::uintmax_t frameBytes = 2 * platform::audioChannels;
inline constexpr int silentPeak = 16;
inline constexpr int audiblePeak = 300;
inline constexpr int squareLead = 80;  // General MIDI program: holds its level while a key is down

// Bytes of whole sample frames written so far.
inline std::uintmax_t Written() {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(diskAudio.file, error);
    return error ? 0 : size - size % frameBytes;
}

// Largest sample magnitude in the bytes [from, to) of the output.
inline int Peak(std::uintmax_t from, std::uintmax_t to) {
    std::ifstream in(diskAudio.file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    std::vector<std::int16_t> samples((to - from) / 2);
    in.read(reinterpret_cast<char*>(samples.data()),
            static_cast<std::streamsize>(samples.size() * 2));
    int peak = 0;
    for (std::int16_t sample : samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak;
}

// Loudest sample the output gets during the coming span of time.
inline int PeakDuring(std::chrono::milliseconds span) {
    const std::uintmax_t from = Written();
    std::this_thread::sleep_for(span);
    return Peak(from, Written());
}

inline void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

inline void PutBigEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// A square wave of the given peak amplitude at 441 Hz, mono, at the mixer's own rate so that its
// samples reach the output unchanged.
inline std::string SquareWave(int amplitude, int milliseconds) {
    const std::uint32_t rate = platform::audioSampleRate;
    const std::uint32_t frames = rate / 1000 * static_cast<std::uint32_t>(milliseconds);
    std::string wave = "RIFF";
    PutLittleEndian(wave, 36 + frames * 2, 4);  // RIFF chunk size
    wave += "WAVEfmt ";
    PutLittleEndian(wave, 16, 4);        // fmt chunk size
    PutLittleEndian(wave, 1, 2);         // format: PCM
    PutLittleEndian(wave, 1, 2);         // channels
    PutLittleEndian(wave, rate, 4);      // sample rate
    PutLittleEndian(wave, rate * 2, 4);  // bytes per second
    PutLittleEndian(wave, 2, 2);         // block align
    PutLittleEndian(wave, 16, 2);        // bits per sample
    wave += "data";
    PutLittleEndian(wave, frames * 2, 4);  // data chunk size
    for (std::uint32_t i = 0; i < frames; ++i) {
        const int sample = (i / 50) % 2 == 0 ? amplitude : -amplitude;
        PutLittleEndian(wave, static_cast<std::uint16_t>(sample), 2);
    }
    return wave;
}

struct Note {
    int key;
    int ticks;
};

struct Tune {
    int program;              // General MIDI program of channel 1
    std::vector<Note> notes;  // one after the other
    int restTicks = 0;        // silence after the last note, still part of the tune
    std::uint32_t microsPerQuarter = 500000;
};

// A one-track Standard MIDI File of 500 ticks a quarter note: at the default tempo of 120 beats a
// minute a tick is 1 ms.
inline std::string MidiFile(const Tune& tune) {
    auto putDelta = [](std::string& out, std::uint32_t ticks) {
        std::string reversed(1, static_cast<char>(ticks & 0x7F));
        while (ticks >>= 7) reversed.push_back(static_cast<char>(0x80 | (ticks & 0x7F)));
        out.append(reversed.rbegin(), reversed.rend());
    };
    std::string track;
    putDelta(track, 0);
    track += {'\xFF', '\x51', '\x03'};  // tempo
    PutBigEndian(track, tune.microsPerQuarter, 3);
    putDelta(track, 0);
    track += {'\xC0', static_cast<char>(tune.program)};  // program change
    for (const Note& note : tune.notes) {
        putDelta(track, 0);
        track += {'\x90', static_cast<char>(note.key), 100};  // note on, velocity 100
        putDelta(track, static_cast<std::uint32_t>(note.ticks));
        track += {'\x80', static_cast<char>(note.key), 0};  // note off
    }
    putDelta(track, static_cast<std::uint32_t>(tune.restTicks));
    track += {'\xFF', '\x2F', '\x00'};  // end of track

    std::string file = "MThd";
    PutBigEndian(file, 6, 4);    // header length
    PutBigEndian(file, 0, 2);    // format 0: one track
    PutBigEndian(file, 1, 2);    // track count
    PutBigEndian(file, 500, 2);  // ticks per quarter note
    file += "MTrk";
    PutBigEndian(file, static_cast<std::uint32_t>(track.size()), 4);  // track length
    return file + track;
}

}  // namespace audio_fixture
