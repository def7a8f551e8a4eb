// The player's display choice kept between runs: the window's whole factor, whether the game
// shows fullscreen, and how a picture is enlarged to a size no whole factor reaches, in one small
// text file a player can edit, display.conf in ${XDG_CONFIG_HOME:-$HOME/.config}/vantorbel/:
//
//     # a comment
//     window-factor = 2
//     fullscreen = yes
//     scaling = whole
//
// One "key = value" a line, blanks around either allowed; blank lines and lines starting with #
// are skipped. window-factor is a whole number from 1 to maxWindowFactor, fullscreen is yes or no,
// scaling is sharp (filling the screen) or whole (the largest whole factor); a key left out keeps
// its default (1, no, sharp). Anything else (another key, a key twice, another value, bytes that
// are no text) makes the whole file not understood.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class Scaling { sharp, whole };

struct DisplayChoice {
    int windowFactor = 1;
    bool fullscreen = false;
    Scaling scaling = Scaling::sharp;
    bool operator==(const DisplayChoice&) const = default;
};

inline constexpr int maxWindowFactor = 16;
// A longer file is no file of ours, and is not read.
inline constexpr std::size_t maxDisplaySettingsBytes = 4096;

// Nothing for contents that are not understood.
std::optional<DisplayChoice> ParseDisplaySettings(std::string_view text);
// A new file: the keys, with comments saying what they take.
std::string FormatDisplaySettings(const DisplayChoice& choice);
// The player's file holding the choice: only the keys' values change, a key left out is added at
// the end (scaling only where it is not the default, which a file of before reads as), and every
// other byte stays. Nothing for text that is not understood, or that would
// grow too long to be read back, which the game leaves as it is.
std::optional<std::string> EditDisplaySettings(std::string_view text, const DisplayChoice& choice);

// Where the file lives; empty when neither XDG_CONFIG_HOME nor HOME names an absolute folder.
std::filesystem::path DisplaySettingsPath();

// The choice the file holds: the defaults when there is none. A file that cannot be read or is
// not understood gives the defaults too, with one line on standard error.
DisplayChoice LoadDisplaySettings(const std::filesystem::path& path);
// Keeps the choice in the file, making its folder where it is missing. The file is the player's:
// through a link its target is written; the change is made with EditDisplaySettings, written whole
// beside the file with the file's permissions and renamed over it, so that a crash leaves the old
// file or the new; a file whose owner may not write it, or that is not understood, is left as it
// is. False where the choice is not kept, with one line on standard error the first time each
// kind of failure comes this run.
bool SaveDisplaySettings(const std::filesystem::path& path, const DisplayChoice& choice);
// The same off the calling thread, into DisplaySettingsPath() (display_settings_writer.cpp): the
// file ends as the last choice left it, however many come while one is written.
void SaveDisplayChoiceInBackground(const DisplayChoice& choice);

}  // namespace platform
