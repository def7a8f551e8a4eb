/*
 * Builds small MIDI files in memory from chunks and events and checks the length in milliseconds
 * that MidiLengthMs works out for them, or that it gives none for a malformed file. The helpers
 * nest: events are joined into a track body, Chunk puts type and length before it, and Header
 * supplies the leading chunk. Cases that need a wrong length write the chunk by hand, since Chunk
 * computes a correct one.
 */
#include "platform/audio/midi_length.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

// Most significant byte first, as MIDI files store numbers: Big(480, 2) gives 0x01 0xE0.
std::string Big(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(value >> (8 * i) & 0xFF);
    return out;
}

// Takes ints so that bytes above 0x7F, such as 0xFF, can be listed without a narrowing error where
// char is signed.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int value : values) out += static_cast<char>(value);
    return out;
}

std::string Chunk(const std::string& type, const std::string& body) {
    return type + Big(static_cast<std::uint32_t>(body.size()), 4) + body;
}

// The track count is just what the header claims; the caller must add that many MTrk chunks
// itself.
std::string Header(std::uint32_t division, int tracks = 1) {
    return Chunk("MThd", Big(1, 2) + Big(static_cast<std::uint32_t>(tracks), 2) + Big(division, 2));
}

const std::string endOfTrack = Bytes({0x00, 0xFF, 0x2F, 0x00});
// Tempo meta event after the given one-byte delta.
std::string Tempo(int delta, std::uint32_t microsPerQuarter) {
    // The delta must stay below 0x80, since a set top bit would make the next byte part of the
    // delta.
    return Bytes({delta, 0xFF, 0x51, 0x03}) + Big(microsPerQuarter, 3);
}
// Delta 0x83 0x60 is 480 ticks.
const std::string noteOn = Bytes({0x00, 0x90, 0x3C, 0x64});
// Each delta byte carries seven bits, the top bit saying that another follows: 3 * 128 + 0x60 =
// 480.
const std::string noteOffAfter480 = Bytes({0x83, 0x60, 0x80, 0x3C, 0x00});

TEST(MidiLength, ReadsTheTimeToTheLastEvent) {
    struct Case {
        const char* name;
        std::string file;
        // Empty where the file must be refused.
        std::optional<double> expectedMs;
    };
    // The second note-off finds its key already up; it is there for its delta. At the default
    // 500000 microseconds a quarter, 960 ticks of 480 a quarter make 1000 ms.
    const std::string twoBeats = noteOn + noteOffAfter480 + noteOffAfter480;  // 960 ticks
    // With the tempo change halfway, 480 ticks take 500 ms and the next 480 take 1000 ms, so 1500.
    // In the case of the last event, 0x87 0x40 is 7 * 128 + 64 = 960 ticks, and substr(1) drops
    // Tempo's own delta. Division 0xE728 holds -25 and 40, so 1000 ticks a second, and the delta
    // 0x8F 0x50 is 15 * 128 + 80 = 2000 ticks.
    const Case cases[] = {
        {"120 beats a minute until told otherwise",
         Header(480) + Chunk("MTrk", twoBeats + endOfTrack), 1000},
        {"a tempo change halfway",
         Header(480) + Chunk("MTrk", noteOn + noteOffAfter480 + Tempo(0, 1000000) +
                                         noteOffAfter480 + endOfTrack),
         1500},
        {"a tempo at the start", Header(480) + Chunk("MTrk", Tempo(0, 250000) + twoBeats), 500},
        {"a tempo map in its own track",
         Header(480, 2) + Chunk("MTrk", Tempo(0, 1000000) + endOfTrack) +
             Chunk("MTrk", twoBeats + endOfTrack),
         2000},
        {"a tempo change at the last event counts for nothing",
         Header(480, 2) + Chunk("MTrk", twoBeats) +
             Chunk("MTrk", Bytes({0x87, 0x40}) + Tempo(0, 1000000).substr(1)),
         1000},
        {"running status carries the note-on over its data bytes",
         Header(480) +
             Chunk("MTrk",
                   noteOn + Bytes({0x83, 0x60, 0x3C, 0x00, 0x83, 0x60, 0x3E, 0x00}) + endOfTrack),
         1000},
        {"running status with one data byte (program change)",
         Header(480) + Chunk("MTrk", Bytes({0x00, 0xC0, 0x05, 0x83, 0x60, 0x06, 0x83, 0x60, 0x07})),
         1000},
        {"a system exclusive message is skipped",
         Header(480) + Chunk("MTrk", Bytes({0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7}) + twoBeats), 1000},
        {"a missing end of track ends with the chunk", Header(480) + Chunk("MTrk", twoBeats), 1000},
        {"the longest track sets the length",
         Header(480, 2) + Chunk("MTrk", noteOn + noteOffAfter480) + Chunk("MTrk", twoBeats), 1000},
        {"frames and ticks a second: 25 x 40, no tempo applies",
         Header(0xE728) + Chunk("MTrk", Tempo(0, 1000000) + Bytes({0x8F, 0x50, 0x80, 0x3C, 0x00})),
         2000},
        {"a longer header and an unknown chunk are stepped over",
         Chunk("MThd", Big(1, 2) + Big(1, 2) + Big(480, 2) + "more") + Chunk("XFIH", "ignored") +
             Chunk("MTrk", twoBeats),
         1000},
        {"a tempo of zero is no tune", Header(480) + Chunk("MTrk", Tempo(0, 0) + twoBeats),
         std::nullopt},
        {"running status after a meta event is no tune",
         Header(480) + Chunk("MTrk", noteOn + Tempo(0, 500000) + Bytes({0x00, 0x3C, 0x00})),
         std::nullopt},
        {"data before any status is no tune",
         Header(480) + Chunk("MTrk", Bytes({0x00, 0x3C, 0x00})), std::nullopt},
        {"an event cut off by the end of its chunk",
         Header(480) + Chunk("MTrk", noteOn + Bytes({0x83, 0x60, 0x80, 0x3C})), std::nullopt},
        {"a delta time of five bytes",
         Header(480) + Chunk("MTrk", Bytes({0x81, 0x81, 0x81, 0x81, 0x01, 0x80, 0x3C, 0x00})),
         std::nullopt},
        {"a meta event longer than its chunk",
         Header(480) + Chunk("MTrk", Bytes({0x00, 0xFF, 0x01, 0x10, 'a'})), std::nullopt},
        {"a track chunk longer than the file", Header(480) + "MTrk" + Big(0xFFFFFFFF, 4) + twoBeats,
         std::nullopt},
        {"a header longer than the file",
         "MThd" + Big(100, 4) + Big(1, 2) + Big(1, 2) + Big(480, 2), std::nullopt},
        {"a header shorter than its fields",
         "MThd" + Big(4, 4) + Big(1, 2) + Big(1, 2) + Big(480, 2) + Chunk("MTrk", twoBeats),
         std::nullopt},
        {"no track", Header(480), std::nullopt},
        {"no ticks a quarter", Header(0) + Chunk("MTrk", twoBeats), std::nullopt},
        {"not a MIDI file", "RIFF" + std::string(40, '\0'), std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> ms = platform::MidiLengthMs(c.file);
        EXPECT_EQ(ms.has_value(), c.expectedMs.has_value()) << c.name;
        // Values are compared just where both exist; a mismatch has already failed above, and the
        // loop goes on to the next case.
        if (ms && c.expectedMs) {
            EXPECT_DOUBLE_EQ(*ms, *c.expectedMs) << c.name;
        }
    }
}

}  // namespace
