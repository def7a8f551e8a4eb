#include "platform/audio/midi_length.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform {
namespace {

struct ByteReader {
    std::string_view bytes;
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

}  // namespace

std::optional<double> MidiLengthMs(std::string_view bytes) {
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

    return TicksToMs(lastTick, division, std::move(tempos));
}

}  // namespace platform
