// Paths of the game's data are written with backslashes, as the original desktop spells them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Maps a backslash path onto this file system, relative to the working directory. Where a part
// does not exist as spelled, it is matched ignoring letter case (data folders copied from another
// system come in any case); a part that matches nothing is kept as spelled, so files can be
// created.
std::filesystem::path ResolvePath(std::string_view backslashPath);

// Equal but for the case of ASCII letters, as the desktop compares names.
bool SameIgnoringCase(std::string_view a, std::string_view b);

// The whole file in one read; nothing when it is missing, cannot be read or holds more than
// maxBytes, so that no file can ask for more memory than its reader expects.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::uintmax_t maxBytes);

}  // namespace platform
