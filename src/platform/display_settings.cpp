/*
 * Loads and saves the window factor and the fullscreen choice as a short text file. Loading reads
 * the file within a size limit and parses it strictly: one bad line rejects the whole text, and
 * the defaults are used instead. Saving formats the choice in the form the parser reads, writes it
 * to a temporary file and renames that into place. Failures to read, parse or save are reported on
 * stderr.
 */
#include "platform/display_settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/files.h"

namespace platform {

namespace {

constexpr std::string_view factorKey = "window-factor";
constexpr std::string_view fullscreenKey = "fullscreen";
// The carriage return is here so that lines ending in CR LF read like any other.
constexpr std::string_view blanks = " \t\r";

// "  yes \r" has its first other character at 2 and its last at 4, so three characters remain.
// Text of blanks alone gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::optional<int> ParseFactor(std::string_view value) {
    // A few digits at most: nothing overflows, and leading zeros still read as the number.
    if (value.empty() || value.size() > 4 || value.find_first_not_of("0123456789") != value.npos)
        return std::nullopt;
    int factor = 0;
    // "0012" runs through 0, 0, 1 and 12; "00012" was already refused for its length.
    for (const char digit : value) factor = factor * 10 + (digit - '0');
    if (factor < 1 || factor > maxWindowFactor) return std::nullopt;
    return factor;
}

std::optional<bool> ParseYesNo(std::string_view value) {
    if (value == "yes") return true;
    if (value == "no") return false;
    return std::nullopt;
}

void Complain(const std::filesystem::path& path, const char* what) {
    std::fprintf(stderr, "vantorbel: %s: %s\n", path.c_str(), what);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // One write may take only some of the bytes, so the loop goes on with the rest. An
        // interrupted call is repeated, while a result of 0 counts as failure and cannot loop
        // forever.
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::optional<DisplayChoice> ParseDisplaySettings(std::string_view text) {
    if (text.size() > maxDisplaySettingsBytes) return std::nullopt;
    DisplayChoice choice;
    bool factorSeen = false, fullscreenSeen = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a final newline, end is npos and the line is all that remains, so the last line
        // still counts.
        const std::string_view line = Trimmed(text.substr(0, end));
        text.remove_prefix(end == text.npos ? text.size() : end + 1);
        // A # opens a comment only at the start of a line; after a value it becomes part of the
        // value, which is then refused.
        if (line.empty() || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        if (equals == line.npos) return std::nullopt;
        const std::string_view key = Trimmed(line.substr(0, equals));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        // A key seen twice falls through to the last branch and rejects the text, as an unknown
        // key does. A key that is absent keeps its default.
        if (key == factorKey && !factorSeen) {
            const std::optional<int> factor = ParseFactor(value);
            if (!factor) return std::nullopt;
            choice.windowFactor = *factor;
            factorSeen = true;
        } else if (key == fullscreenKey && !fullscreenSeen) {
            const std::optional<bool> fullscreen = ParseYesNo(value);
            if (!fullscreen) return std::nullopt;
            choice.fullscreen = *fullscreen;
            fullscreenSeen = true;
        } else {
            return std::nullopt;
        }
    }
    return choice;
}

// The explanatory lines start with # so that the parser skips them. The factor is written as
// given, so it must lie within 1 to maxWindowFactor for the file to load again.
std::string FormatDisplaySettings(const DisplayChoice& choice) {
    return "# Vantorbel's display, as last chosen with Ctrl+Plus, Ctrl+Minus and F11.\n"
           "# window-factor: 1 to " +
           std::to_string(maxWindowFactor) +
           " (the largest that fits the screen is used); fullscreen: yes or no.\n" +
           std::string(factorKey) + " = " + std::to_string(choice.windowFactor) + "\n" +
           std::string(fullscreenKey) + " = " + (choice.fullscreen ? "yes" : "no") + "\n";
}

std::filesystem::path DisplaySettingsPath() {
    const std::filesystem::path config = ConfigHome();
    // An empty path means there is nowhere to keep the file: loading then gives the defaults
    // silently, and saving reports it and fails.
    if (config.empty()) return {};
    return config / "vantorbel" / "display.conf";
}

DisplayChoice LoadDisplaySettings(const std::filesystem::path& path) {
    std::error_code error;
    // A missing file is no error, so it gives the defaults without a message.
    if (path.empty() || !std::filesystem::exists(path, error)) return {};
    const std::optional<std::string> text = ReadWholeFile(path, maxDisplaySettingsBytes);
    if (!text) {
        Complain(path, "cannot be read; the game starts in a window at its own size");
        return {};
    }
    const std::optional<DisplayChoice> choice = ParseDisplaySettings(*text);
    if (!choice) {
        Complain(path, "not understood; the game starts in a window at its own size");
        return {};
    }
    return *choice;
}

bool SaveDisplaySettings(const std::filesystem::path& path, const DisplayChoice& choice) {
    if (path.empty()) {
        std::fprintf(stderr, "vantorbel: no HOME to keep the display choice in\n");
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        Complain(path.parent_path(), ("cannot be made: " + error.message()).c_str());
        return false;
    }
    // Written whole beside the file, then renamed over it: a crash leaves the old file or the new.
    std::string temporary = path.string() + ".XXXXXX";
    // mkostemp replaces the X's in the string itself, so temporary afterwards holds the real name
    // for the rename and unlink. Being in the same directory keeps the rename within one file
    // system.
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        Complain(path, std::strerror(errno));
        return false;
    }
    // The fsync comes before the rename, so the final name does not take over contents that have
    // yet to reach the disk.
    const bool written = WriteAll(fd, FormatDisplaySettings(choice)) && fsync(fd) == 0;
    // Kept because close may change errno before the message is made.
    const int writeError = errno;
    // Close stands first so that the descriptor is closed even after a failed write; the rename
    // runs only if both succeeded. When written is true, errno comes from close or rename.
    if (close(fd) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        Complain(path, std::strerror(written ? errno : writeError));
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace platform
