// Paths of the game's data are written with backslashes, as the original desktop spells them.
//
// The data may lie in layers: a folder of the player's laid over the working directory, named by
// the environment variable VANTORBEL_OVERLAY (the vantorbel command sets it). A file is read from
// the first layer holding a readable entry of its name, and the files the game makes go into the
// top layer only, so the folder below is never written. Without the variable the working directory
// is the one layer, and every path resolves exactly as it always has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The file of a backslash path in the game's layers, for reading; where no layer holds it, the path
// it would have in the bottom layer.
std::filesystem::path ResolvePath(std::string_view backslashPath);

// Where the file of a backslash path is made: its place in the top layer.
std::filesystem::path ResolveWritePath(std::string_view backslashPath);

// True when the file of path is found in the layer reference is read from, or in one above it.
// With one layer it is true without looking.
bool FoundAtOrAbove(std::string_view path, std::string_view reference);

// Makes the folders on the way to the file's place in the top layer; false, after one line on
// stderr, when that place cannot take a file of the game's. With one layer it is true without
// looking: the write itself reports what goes wrong.
bool ReadyToWrite(std::string_view backslashPath);

// The player's home, $HOME where it names an absolute folder; empty otherwise.
std::filesystem::path HomeFolder();
// The player's settings folder as XDG names it: $XDG_CONFIG_HOME where absolute, else
// $HOME/.config; empty without either.
std::filesystem::path ConfigHome();

// Equal but for the case of ASCII letters, as the desktop compares names.
bool SameIgnoringCase(std::string_view a, std::string_view b);

// The whole file in one read; nothing when it is missing, cannot be read or holds more than
// maxBytes, so that no file can ask for more memory than its reader expects.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::uintmax_t maxBytes);

// A stack of data folders, the top one first; an empty path stands for the working directory, whose
// files resolve to relative paths. In each layer a path part that does not exist as spelled is
// matched ignoring letter case (data folders copied from another system come in any case), the
// first such entry by name winning; a part that matches nothing is kept as spelled, so files can be
// created. An entry above the bottom layer that cannot be read (a link to nothing, no permission,
// a file where a folder belongs) is passed over for the layers below, and reported once.
class DataLayers {
  public:
    using Report = std::function<void(const std::string& line)>;

    DataLayers(std::vector<std::filesystem::path> topFirst, Report report);

    // The game's own: the working directory, under VANTORBEL_OVERLAY when that is set; reports go
    // to stderr.
    static DataLayers& Game();

    struct Found {
        std::filesystem::path path;
        std::size_t layer;  // 0 is the top; the bottom one when no layer holds the file
    };
    Found Find(std::string_view backslashPath);

    std::filesystem::path WritePath(std::string_view backslashPath) const;
    bool FoundAtOrAbove(std::string_view path, std::string_view reference);
    bool ReadyToWrite(std::string_view backslashPath);

  private:
    // Each entry that cannot be read, and each folder that cannot be made, is reported once, and
    // nothing under an entry already reported is.
    void ReportOnce(const std::filesystem::path& entry, const std::string& line);

    std::vector<std::filesystem::path> layers;
    Report report;
    std::mutex reportedLock;
    std::set<std::filesystem::path> reported;
};

}  // namespace platform
