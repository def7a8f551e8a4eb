/*
 * Reads, edits and writes the small text file that holds the player's display choice.
 * ForEachSetting splits the text into keys and values for both ParseDisplaySettings, which accepts
 * or rejects the whole text, and EditDisplaySettings, which swaps values in place and relies on
 * that parse having passed. LoadDisplaySettings falls back to the defaults when there is nothing
 * usable. SaveDisplaySettings follows links to the real file, then writes a new text or an edited
 * one through Replace, and leaves alone a file it cannot understand.
 */
#include "platform/player/display_settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/player/file_writes.h"
#include "platform/system/complaints.h"
#include "platform/system/files.h"

namespace platform {

namespace {

constexpr std::string_view factorKey = "window-factor";
constexpr std::string_view fullscreenKey = "fullscreen";
constexpr std::string_view scalingKey = "scaling";
// The carriage return is here so that lines ending in CR LF parse like others; the newline is not,
// as lines are split at it first.
constexpr std::string_view blanks = " \t\r";
// As the kernel counts links on the way to a file before it gives up.
constexpr int maxLinks = 40;

// An empty view still points into text, where its end is.
std::string_view Trimmed(std::string_view text) {
    // For "  yes\r" first is 2 and the last other character is at 4, so the length is 4 - 2 + 1 =
    // 3.
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return text.substr(text.size());
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::optional<int> ParseFactor(std::string_view value) {
    // A few digits at most: nothing overflows, and leading zeros still read as the number.
    if (value.empty() || value.size() > 4 || value.find_first_not_of("0123456789") != value.npos)
        return std::nullopt;
    int factor = 0;
    // "016" goes through 0 and 1 to 16, which is accepted; "17" parses but falls to the range
    // check below.
    for (const char digit : value) factor = factor * 10 + (digit - '0');
    if (factor < 1 || factor > maxWindowFactor) return std::nullopt;
    return factor;
}

std::optional<bool> ParseYesNo(std::string_view value) {
    if (value == "yes") return true;
    if (value == "no") return false;
    return std::nullopt;
}

// Must give the words ParseYesNo accepts, or a saved file would not be understood on the next
// start.
std::string_view YesNo(bool yes) {
    return yes ? "yes" : "no";
}

std::optional<Scaling> ParseScaling(std::string_view value) {
    if (value == "sharp") return Scaling::sharp;
    if (value == "whole") return Scaling::whole;
    return std::nullopt;
}

// The counterpart of ParseScaling; a value added to Scaling needs a word in both.
std::string_view ScalingName(Scaling scaling) {
    return scaling == Scaling::sharp ? "sharp" : "whole";
}

std::string KeyLine(std::string_view key, std::string_view value) {
    return std::string(key) + " = " + std::string(value) + "\n";
}

// A line of the file that is neither blank nor a comment, and where in the whole text its value
// lies.
struct Setting {
    std::string_view key;
    std::string_view value;
    std::size_t valueAt = 0;
};

// Gives take each setting in turn; false where a line holds no "=" or take says so.
template <typename Take>
bool ForEachSetting(std::string_view text, Take take) {
    std::size_t at = 0;
    while (at < text.size()) {
        // A last line without a newline ends at the text's end; at then becomes size + 1, which
        // ends the loop.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = Trimmed(text.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line.front() == '#') continue;
        // The first "=" splits the line, so a further one belongs to the value.
        const std::size_t equals = line.find('=');
        if (equals == line.npos) return false;
        const std::string_view value = Trimmed(line.substr(equals + 1));
        // Works because trimming never leaves the text's own memory. In "scaling = whole" the "="
        // is at 8 and valueAt is 10; for an empty value it is the place where one would go.
        const auto valueAt = static_cast<std::size_t>(value.data() - text.data());
        if (!take(Setting{Trimmed(line.substr(0, equals)), value, valueAt})) return false;
    }
    return true;
}

// The file a chain of links ends at (which need not exist yet), or path itself where it is no
// link; nothing, after saying why, where the chain cannot be followed.
std::optional<std::filesystem::path> LinkTarget(std::filesystem::path path) {
    // A chain of 40 links is followed, as the last round then finds the file itself; with a 41st
    // link the loop runs out and ELOOP is reported.
    for (int links = 0; links <= maxLinks; ++links) {
        std::error_code error;
        // symlink_status looks at the link itself, not at what it points to. A missing file is no
        // link, so its path is returned for the caller to create.
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) return path;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) {
            ComplainOnce(path.string(), "the link cannot be followed: " + error.message());
            return std::nullopt;
        }
        // A relative target counts from the link's own folder, not from the working directory.
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    ComplainOnce(path.string(), std::strerror(ELOOP));
    return std::nullopt;
}

// The file replaced by the new text; the choice is kept or the failure said.
bool Replace(const std::filesystem::path& path, std::string_view text, mode_t mode) {
    // ReplaceFile gives 0 or an errno value, which strerror puts into words.
    const int error = ReplaceFile(path, text, mode);
    if (error != 0) ComplainOnce(path.string(), std::strerror(error));
    return error == 0;
}

// A key's value is taken the first time it is seen, if it reads; a second time is not understood.
template <typename Value, typename Parse>
bool TakeOnce(std::string_view value, bool& seen, Value& into, Parse parse) {
    if (seen) return false;
    const std::optional<Value> parsed = parse(value);
    // A value that does not read leaves both into and seen untouched, and the false ends the walk.
    if (!parsed) return false;
    into = *parsed;
    seen = true;
    return true;
}

}  // namespace

std::optional<DisplayChoice> ParseDisplaySettings(std::string_view text) {
    // Exactly 4096 bytes still pass. EditDisplaySettings holds its result to the same limit.
    if (text.size() > maxDisplaySettingsBytes) return std::nullopt;
    DisplayChoice choice;
    bool factorSeen = false, fullscreenSeen = false, scalingSeen = false;
    const bool understood = ForEachSetting(text, [&](const Setting& setting) {
        if (setting.key == factorKey)
            return TakeOnce(setting.value, factorSeen, choice.windowFactor, ParseFactor);
        if (setting.key == fullscreenKey)
            return TakeOnce(setting.value, fullscreenSeen, choice.fullscreen, ParseYesNo);
        if (setting.key == scalingKey)
            return TakeOnce(setting.value, scalingSeen, choice.scaling, ParseScaling);
        // An unknown key rejects the whole text, which lets EditDisplaySettings treat whatever is
        // neither of the first two keys as scaling.
        return false;
    });
    if (!understood) return std::nullopt;
    return choice;
}

std::string FormatDisplaySettings(const DisplayChoice& choice) {
    // The explanatory lines start with "#", so ParseDisplaySettings skips them when the file is
    // read back.
    return "# Vantorbel's display, as last chosen with Ctrl+Plus, Ctrl+Minus, F11 and F10.\n"
           "# window-factor: 1 to " +
           std::to_string(maxWindowFactor) +
           " (the largest that fits the screen is used); fullscreen: yes or no;\n"
           "# scaling: sharp (fullscreen fills the screen) or whole (whole factors only).\n" +
           KeyLine(factorKey, std::to_string(choice.windowFactor)) +
           KeyLine(fullscreenKey, YesNo(choice.fullscreen)) +
           KeyLine(scalingKey, ScalingName(choice.scaling));
}

std::optional<std::string> EditDisplaySettings(std::string_view text, const DisplayChoice& choice) {
    // Once this passes, each key is known and occurs at most once, so the walk below cannot fail
    // and its result is not looked at.
    if (!ParseDisplaySettings(text)) return std::nullopt;
    const std::string factor = std::to_string(choice.windowFactor);
    std::string edited;
    std::size_t copied = 0;
    bool factorSeen = false, fullscreenSeen = false, scalingSeen = false;
    ForEachSetting(text, [&](const Setting& setting) {
        // Settings come in text order, so copied only moves forward. Setting "window-factor = 2"
        // to 12 copies the first 16 bytes, appends "12" and moves copied to 17, past the old
        // digit.
        edited.append(text.substr(copied, setting.valueAt - copied));
        if (setting.key == factorKey) {
            edited.append(factor);
            factorSeen = true;
        } else if (setting.key == fullscreenKey) {
            edited.append(YesNo(choice.fullscreen));
            fullscreenSeen = true;
        } else {
            edited.append(ScalingName(choice.scaling));
            scalingSeen = true;
        }
        copied = setting.valueAt + setting.value.size();
        return true;
    });
    // Whatever follows the last value, or the whole text if it held no setting, is kept byte for
    // byte.
    edited.append(text.substr(copied));
    // Lines added end as the file's first line does.
    const std::size_t firstEnd = text.find('\n');
    const bool crLf = firstEnd != text.npos && firstEnd > 0 && text[firstEnd - 1] == '\r';
    const auto add = [&](std::string line) {
        // A last line without an ending gets one first, or the added key would run on into it. An
        // empty text needs none.
        if (!edited.empty() && edited.back() != '\n') edited += crLf ? "\r\n" : "\n";
        // KeyLine ends in a newline, so the carriage return goes in just before it.
        if (crLf) line.insert(line.size() - 1, "\r");
        edited += line;
    };
    if (!factorSeen) add(KeyLine(factorKey, factor));
    if (!fullscreenSeen) add(KeyLine(fullscreenKey, YesNo(choice.fullscreen)));
    // Once a scaling line exists it is rewritten above, so going back to sharp is still recorded.
    if (!scalingSeen && choice.scaling != DisplayChoice{}.scaling)
        add(KeyLine(scalingKey, ScalingName(choice.scaling)));
    // What could not be read back is no edit.
    if (edited.size() > maxDisplaySettingsBytes) return std::nullopt;
    return edited;
}

std::filesystem::path DisplaySettingsPath() {
    const std::filesystem::path config = ConfigHome();
    // The empty path is a signal: LoadDisplaySettings takes it as no file, and SaveDisplaySettings
    // as nowhere to save.
    if (config.empty()) return {};
    return config / "vantorbel" / "display.conf";
}

DisplayChoice LoadDisplaySettings(const std::filesystem::path& path) {
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error)) return {};
    const std::optional<std::string> text = ReadWholeFile(path, maxDisplaySettingsBytes);
    if (!text) {
        Complain(path.string(), "cannot be read; the game starts in a window at its own size");
        return {};
    }
    const std::optional<DisplayChoice> choice = ParseDisplaySettings(*text);
    if (!choice) {
        Complain(path.string(), "not understood; the game starts in a window at its own size");
        return {};
    }
    return *choice;
}

bool SaveDisplaySettings(const std::filesystem::path& path, const DisplayChoice& choice) {
    if (path.empty()) {
        ComplainOncePerRun("display settings: no home",
                           "vantorbel: no HOME to keep the display choice in");
        return false;
    }
    std::error_code error;
    // A folder that already exists is no error here.
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        ComplainOnce(path.parent_path().string(), "cannot be made: " + error.message());
        return false;
    }
    // A rename onto a link would replace the link, not the file it leads to, so the target is
    // found first.
    const std::optional<std::filesystem::path> target = LinkTarget(path);
    if (!target) return false;
    struct stat old {};
    if (stat(target->c_str(), &old) != 0) {
        // Only a missing file may be written afresh; after another error there may be contents
        // that would be lost.
        if (errno == ENOENT)  // the player's alone, as a new file of mkostemp's
            return Replace(*target, FormatDisplaySettings(choice), S_IRUSR | S_IWUSR);
        ComplainOnce(target->string(), std::strerror(errno));
        return false;
    }
    const std::optional<std::string> text = ReadWholeFile(*target, maxDisplaySettingsBytes);
    if (!text) {
        ComplainOnce(target->string(),
                     "cannot be read, so left as it is: the display choice is not kept");
        return false;
    }
    const std::optional<std::string> edited = EditDisplaySettings(*text, choice);
    if (!edited) {
        ComplainOnce(target->string(),
                     "not understood, so left as it is rather than lose what it holds: the "
                     "display choice is not kept");
        return false;
    }
    // Comes before the read-only check: a file that already holds the choice counts as kept,
    // whether or not it may be written, and is not rewritten.
    if (*edited == *text) return true;
    // Checked by hand because a rename needs write permission on the folder only and would replace
    // a read-only file.
    if ((old.st_mode & S_IWUSR) == 0) {
        ComplainOnce(target->string(),
                     "read-only, so left as it is: the display choice is not kept");
        return false;
    }
    // The mask drops the file type and the special bits and keeps the permissions: 0100644 becomes
    // 0644.
    return Replace(*target, *edited, old.st_mode & 0777);
}

}  // namespace platform
