// The background tune, written as note data, and the Standard MIDI File it is stored in.
#pragma once

#include <string>

namespace content {

// A format 0 file, General MIDI instruments, that ends exactly at the end of its last bar so the
// game's restart from the beginning keeps the beat.
std::string TuneMidiFile();
// Length of the tune in seconds.
double TuneSeconds();

}  // namespace content
