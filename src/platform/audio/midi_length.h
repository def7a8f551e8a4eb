// How long a Standard MIDI File plays: from its start to its last event, as a sequencer counts
// it. Reads outside bytes: never a crash, and nothing for bytes that are no such file.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

// Milliseconds to the last event of any track; nothing for bytes that are not a Standard MIDI File
// with at least one whole track.
std::optional<double> MidiLengthMs(std::string_view bytes);

}  // namespace platform
