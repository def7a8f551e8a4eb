#include "content/music.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "content/bytes.h"

namespace content {
namespace {

constexpr int ticksPerQuarter = 96;
constexpr int eighth = ticksPerQuarter / 2;
constexpr int bar = 8 * eighth;
constexpr int beatsPerMinute = 144;

// Channels and General MIDI programs (numbered from 0).
constexpr int leadChannel = 0, bassChannel = 1, padChannel = 2, drumChannel = 9;
constexpr int leadProgram = 81;  // sawtooth lead
constexpr int bassProgram = 38;  // synth bass
constexpr int padProgram = 48;   // string ensemble
constexpr int kick = 36, snare = 38, closedHat = 42, crash = 49;

// One bar per chord: the root's note name and whether it is minor.
struct Chord {
    int root;  // MIDI note of the root in the bass octave
    bool minor;
};
constexpr Chord Am{45, true}, Dm{38, true}, F{41, false}, C{36, false}, G{43, false}, E{40, false};

// The tune's sections, bar by bar. The melody: note name with octave (sharps as '#'), then ':'
// and its length in eighths; 'r' is a rest. Each bar adds up to eight eighths.
struct Section {
    std::vector<Chord> chords;
    std::string_view melody;  // empty: no melody over these bars
};

constexpr std::string_view themeA =
    "e5:2 a5:2 g5:1 e5:1 c5:2  f5:3 e5:1 c5:2 a4:2  g5:2 e5:2 c5:1 d5:1 e5:2  d5:4 b4:2 g4:2 "
    "e5:2 a5:2 b5:1 c6:1 b5:2  a5:3 g5:1 f5:2 e5:2  d5:2 g5:2 f5:2 d5:2  e5:4 g#5:2 b5:2";
constexpr std::string_view themeB =
    "d5:2 f5:2 a5:3 g5:1  e5:4 c5:2 e5:2  f5:2 a5:2 c6:3 a5:1  g5:4 e5:2 g5:2 "
    "a5:2 f5:2 d5:2 f5:2  e5:2 c5:2 a4:2 c5:2  b4:2 e5:2 g#5:2 b5:2  e6:4 r:2 b5:1 g#5:1";

const std::vector<Chord> progressionA = {Am, F, C, G, Am, F, G, E};
const std::vector<Chord> progressionB = {Dm, Am, F, C, Dm, Am, E, E};

std::vector<Section> Tune() {
    return {
        {{Am, F, C, G}, {}},  // intro: rhythm alone
        {progressionA, themeA},
        {progressionA, themeA},
        {progressionB, themeB},
        {progressionB, themeB},
        {progressionA, themeA},
        {{Am, F, G, E}, {}},  // bridge back to the top, ending on the dominant
    };
}

int NoteNumber(std::string_view name) {
    static constexpr int steps[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (name.size() < 2 || name[0] < 'a' || name[0] > 'g') throw std::invalid_argument("bad note");
    int note = steps[name[0] - 'a'];
    std::size_t at = 1;
    if (name[at] == '#') ++note, ++at;
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '9')
        throw std::invalid_argument("bad note");
    return note + 12 * (name[at] - '0' + 1);
}

struct Event {
    int tick;
    int order;  // note-offs before note-ons at the same tick
    std::string bytes;
};

class Track {
  public:
    void Note(int channel, int tick, int length, int note, int velocity) {
        events.push_back({tick,
                          1,
                          {static_cast<char>(0x90 | channel), static_cast<char>(note),
                           static_cast<char>(velocity)}});
        events.push_back(
            {tick + length, 0, {static_cast<char>(0x80 | channel), static_cast<char>(note), 0}});
    }
    void Program(int channel, int program) {
        events.push_back({0, 0, {static_cast<char>(0xC0 | channel), static_cast<char>(program)}});
    }
    void Meta(int type, const std::string& data) {
        std::string bytes = {static_cast<char>(0xFF), static_cast<char>(type),
                             static_cast<char>(data.size())};
        events.push_back({0, 0, bytes + data});
    }
    std::string Chunk(int endTick) {
        std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        std::string body;
        int now = 0;
        for (const Event& event : events) {
            PutDelta(body, event.tick - now);
            now = event.tick;
            body += event.bytes;
        }
        PutDelta(body, endTick - now);
        body += "\xFF\x2F";
        body += '\0';  // end of track
        std::string chunk = "MTrk";
        PutBig(chunk, static_cast<std::uint32_t>(body.size()), 4);  // track length
        return chunk + body;
    }

  private:
    // A variable-length quantity: seven bits per byte, high bit set on all but the last.
    static void PutDelta(std::string& out, int value) {
        std::string reversed(1, static_cast<char>(value & 0x7F));
        while ((value >>= 7) > 0) reversed += static_cast<char>(0x80 | (value & 0x7F));
        out.append(reversed.rbegin(), reversed.rend());
    }
    std::vector<Event> events;
};

// Returns the tick after the last note.
int PlayMelody(Track& track, int start, std::string_view melody) {
    int tick = start;
    while (!melody.empty()) {
        const auto space = melody.find(' ');
        const std::string_view token = melody.substr(0, space);
        melody.remove_prefix(space == std::string_view::npos ? melody.size() : space + 1);
        if (token.empty()) continue;
        const auto colon = token.find(':');
        const int length = std::stoi(std::string(token.substr(colon + 1))) * eighth;
        const std::string_view name = token.substr(0, colon);
        if (name != "r") track.Note(leadChannel, tick, length - 4, NoteNumber(name), 100);
        tick += length;
    }
    return tick;
}

void PlayBar(Track& track, int start, const Chord& chord, bool lastBar) {
    constexpr int bassPattern[8] = {0, 0, 12, 0, 7, 0, 12, 7};
    for (int i = 0; i < 8; ++i)
        track.Note(bassChannel, start + i * eighth, eighth - 6, chord.root + bassPattern[i], 92);
    const int third = chord.minor ? 3 : 4;
    for (int interval : {12, 12 + third, 19})
        track.Note(padChannel, start, bar - 8, chord.root + interval, 56);
    for (int i = 0; i < 8; ++i)
        track.Note(drumChannel, start + i * eighth, 12, closedHat, i % 2 ? 56 : 76);
    track.Note(drumChannel, start, 24, kick, 112);
    track.Note(drumChannel, start + 4 * eighth, 24, kick, 104);
    track.Note(drumChannel, start + 5 * eighth, 24, kick, 84);
    if (!lastBar) {
        track.Note(drumChannel, start + 2 * eighth, 24, snare, 100);
        track.Note(drumChannel, start + 6 * eighth, 24, snare, 100);
        return;
    }
    // a fill into the restart
    for (int i = 4; i < 16; ++i)
        track.Note(drumChannel, start + i * eighth / 2, 12, snare, 60 + i * 4);
}

int TotalBars() {
    int bars = 0;
    for (const Section& section : Tune()) bars += static_cast<int>(section.chords.size());
    return bars;
}

}  // namespace

std::string TuneMidiFile() {
    Track track;
    const int microsecondsPerQuarter = 60'000'000 / beatsPerMinute;
    std::string tempo;
    PutBig(tempo, microsecondsPerQuarter, 3);
    track.Meta(0x51, tempo);
    track.Meta(0x58, std::string("\x04\x02\x18\x08", 4));  // 4/4
    track.Program(leadChannel, leadProgram);
    track.Program(bassChannel, bassProgram);
    track.Program(padChannel, padProgram);

    const int bars = TotalBars();
    int barIndex = 0;
    for (const Section& section : Tune()) {
        const int start = barIndex * bar;
        const int end = start + static_cast<int>(section.chords.size()) * bar;
        if (!section.melody.empty() && PlayMelody(track, start, section.melody) != end)
            throw std::logic_error("a melody does not fill its bars");
        for (const Chord& chord : section.chords) {
            PlayBar(track, barIndex * bar, chord, barIndex == bars - 1);
            ++barIndex;
        }
    }
    track.Note(drumChannel, 0, 48, crash, 96);

    std::string file = "MThd";
    PutBig(file, 6, 4);                // header length
    PutBig(file, 0, 2);                // format 0: one track
    PutBig(file, 1, 2);                // number of tracks
    PutBig(file, ticksPerQuarter, 2);  // ticks per quarter note
    return file + track.Chunk(bars * bar);
}

double TuneSeconds() {
    return TotalBars() * 4 * 60.0 / beatsPerMinute;
}

}  // namespace content
