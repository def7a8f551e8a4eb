/*
 * Finds the game's files, named by backslash paths in whatever case, in a stack of folders where
 * an upper one overrides those below. For each layer Walk turns the path into the names really on
 * disk, Examine judges what stands there, and Find takes the first readable file, or the bottom
 * layer's path unexamined. Writing goes to the top layer only. The free functions ask the one
 * stack that Game builds, and the last few find the user's own folders and read small files whole.
 */
#include "platform/system/files.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace platform {

// Only A to Z are folded, whatever the locale; all other bytes must be equal.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
           });
}

namespace {

// The entry of directory whose name equals part ignoring case; the first by name when several do.
std::string MatchIgnoringCase(const std::filesystem::path& directory, std::string_view part) {
    // A directory that cannot be listed ends the loop and counts as having no match. Listing order
    // is unspecified, hence the smallest name below, so that the same files give the same choice
    // each time.
    std::error_code error;
    std::vector<std::string> matches;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        std::string name = it->path().filename().string();
        if (SameIgnoringCase(name, part)) matches.push_back(std::move(name));
    }
    // Getting part itself back tells Walk that nothing matched.
    if (matches.empty()) return std::string(part);
    return *std::min_element(matches.begin(), matches.end());
}

// The names a backslash path takes inside folder (the working directory when empty), one per part.
std::vector<std::string> Walk(const std::filesystem::path& folder, std::string_view backslashPath) {
    std::vector<std::string> names;
    std::filesystem::path resolved = folder;
    // Once a part is found nowhere, nothing can lie below it, so the remaining parts are taken as
    // written without searching the disk.
    bool parentExists = true;
    std::size_t start = 0;
    while (start <= backslashPath.size()) {
        std::size_t end = backslashPath.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = backslashPath.size();
        const std::string_view part = backslashPath.substr(start, end - start);
        start = end + 1;
        // Leading, doubled and trailing separators give empty parts. Skipping them keeps the path
        // inside folder: \DATA\\Foo.bmp becomes DATA and Foo.bmp, or data and foo.bmp if those are
        // what the disk holds.
        if (part.empty()) continue;
        // An empty path cannot be listed, so the working directory needs its explicit name here.
        const std::filesystem::path directory = resolved.empty() ? "." : resolved;
        std::error_code error;
        if (parentExists && !std::filesystem::exists(directory / part, error)) {
            std::string match = MatchIgnoringCase(directory, part);
            parentExists = match != part;
            names.push_back(std::move(match));
        } else {
            names.emplace_back(part);
        }
        resolved /= names.back();
    }
    return names;
}

std::filesystem::path Join(const std::filesystem::path& folder,
                           const std::vector<std::string>& names) {
    std::filesystem::path path = folder;
    for (const std::string& name : names) path /= name;
    return path;
}

// Call it straight after the failed call, before anything else can change errno.
std::error_code LastError() {
    return {errno, std::generic_category()};
}

// What one layer holds at the names of a walk: a file to read, nothing, or an entry in the way.
struct Entry {
    // Find passes on to the next layer for both missing and unreadable, but only unreadable is
    // reported.
    enum State { readable, missing, unreadable } state;
    std::filesystem::path path;
    std::string reason;  // why an entry in the way cannot be read
};

// Goes down one name at a time, so that the path returned is the first entry at fault and not the
// whole path.
Entry Examine(const std::filesystem::path& folder, const std::vector<std::string>& names) {
    namespace fs = std::filesystem;
    fs::path at = folder;
    for (std::size_t i = 0; i < names.size(); ++i) {
        at /= names[i];
        std::error_code error;
        // The link itself is looked at before its target: asked only about the target, a link that
        // points nowhere would look like no entry at all. The type is tested before error because
        // a missing entry sets error too.
        const fs::file_status entry = fs::symlink_status(at, error);
        if (entry.type() == fs::file_type::not_found) return {Entry::missing, at, {}};
        if (error) return {Entry::unreadable, at, error.message()};
        const fs::file_status target = fs::status(at, error);
        if (target.type() == fs::file_type::not_found)
            return {Entry::unreadable, at, "points nowhere"};
        if (error) return {Entry::unreadable, at, error.message()};
        const bool last = i + 1 == names.size();
        if (!last && !fs::is_directory(target)) return {Entry::unreadable, at, "not a folder"};
        if (last && !fs::is_regular_file(target)) return {Entry::unreadable, at, "not a file"};
        // A folder that cannot be searched is the one entry to name, not each file below it.
        if (!last && ::access(at.c_str(), X_OK) != 0)
            return {Entry::unreadable, at, LastError().message()};
    }
    // An empty path, or one of separators alone, names no file.
    if (names.empty()) return {Entry::missing, at, {}};
    if (::access(at.c_str(), R_OK) != 0) return {Entry::unreadable, at, LastError().message()};
    return {Entry::readable, at, {}};
}

}  // namespace

DataLayers::DataLayers(std::vector<std::filesystem::path> topFirst, Report report)
    : layers(std::move(topFirst)), report(std::move(report)) {
    // There is at least one layer from here on, which front() and size() - 1 below depend on. An
    // empty path stands for the working directory.
    if (layers.empty()) layers.emplace_back();
}

DataLayers& DataLayers::Game() {
    // The environment is read once, on first use. With an overlay set, layer 0 is the overlay and
    // layer 1 the working directory; otherwise the working directory is alone.
    static DataLayers game = [] {
        std::vector<std::filesystem::path> layers;
        const char* overlay = std::getenv("VANTORBEL_OVERLAY");
        if (overlay != nullptr && *overlay != '\0') layers.emplace_back(overlay);
        layers.emplace_back();
        return DataLayers(std::move(layers), [](const std::string& line) {
            std::fprintf(stderr, "%s\n", line.c_str());
            std::fflush(stderr);
        });
    }();
    return game;
}

DataLayers::Found DataLayers::Find(std::string_view backslashPath) {
    // Layers count from the top, so a smaller index overrides a larger one. With two layers, a
    // file only in the lower one comes back with layer 1.
    const std::size_t bottom = layers.size() - 1;
    for (std::size_t layer = 0; layer < bottom; ++layer) {
        const Entry entry = Examine(layers[layer], Walk(layers[layer], backslashPath));
        if (entry.state == Entry::readable) return {entry.path, layer};
        if (entry.state == Entry::unreadable) {
            ReportOnce(entry.path,
                       "vantorbel: ignoring " + entry.path.string() + ": " + entry.reason);
        }
    }
    // The bottom layer is read as a single folder always was: whatever is there.
    return {Join(layers[bottom], Walk(layers[bottom], backslashPath)), bottom};
}

// The walk is made in the top layer, so a file already there in another case is the one written,
// not a second beside it.
std::filesystem::path DataLayers::WritePath(std::string_view backslashPath) const {
    return Join(layers.front(), Walk(layers.front(), backslashPath));
}

bool DataLayers::FoundAtOrAbove(std::string_view path, std::string_view reference) {
    if (layers.size() == 1) return true;
    // A path found nowhere counts as in the bottom layer. With path in layer 0 and reference in
    // layer 1 this is true; the other way round it is false.
    return Find(path).layer <= Find(reference).layer;
}

bool DataLayers::ReadyToWrite(std::string_view backslashPath) {
    // A single layer is not checked, and no folder is made for it.
    if (layers.size() == 1) return true;
    const std::filesystem::path path = WritePath(backslashPath);
    const std::filesystem::path folder = path.parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Making a folder that already exists succeeds even where it cannot be written, so the
    // permission is asked separately.
    if (!error && ::access(folder.c_str(), W_OK) != 0) error = LastError();
    if (error) {
        ReportOnce(folder, "vantorbel: cannot write in " + folder.string() + ": " +
                               error.message() + "; the masks made now are not kept");
        return false;
    }
    // Writing through a link would write outside the layer, into whatever it points at; a file
    // the player took the write permission from is theirs to keep.
    const std::filesystem::file_status entry = std::filesystem::symlink_status(path, error);
    if (!std::filesystem::exists(entry)) return true;
    if (!std::filesystem::is_regular_file(entry) || ::access(path.c_str(), W_OK) != 0) {
        ReportOnce(path, "vantorbel: keeping " + path.string() +
                             ", which the game cannot write; its mask is made at every start");
        return false;
    }
    return true;
}

void DataLayers::ReportOnce(const std::filesystem::path& entry, const std::string& line) {
    {
        std::lock_guard lock(reportedLock);
        // What lies under an entry already named is part of the same fault.
        const bool under = std::any_of(reported.begin(), reported.end(), [&](const auto& named) {
            // Paths are compared part by part: once mods/data is named, mods/data/a.bmp is silent,
            // while mods/database and mods itself are still reported.
            return std::mismatch(named.begin(), named.end(), entry.begin(), entry.end()).first ==
                   named.end();
        });
        if (under) return;
        reported.insert(entry);
    }
    // Called after the lock is released, so a slow report does not hold up other threads.
    report(line);
}

std::filesystem::path ResolvePath(std::string_view backslashPath) {
    return DataLayers::Game().Find(backslashPath).path;
}

std::filesystem::path ResolveWritePath(std::string_view backslashPath) {
    return DataLayers::Game().WritePath(backslashPath);
}

bool FoundAtOrAbove(std::string_view path, std::string_view reference) {
    return DataLayers::Game().FoundAtOrAbove(path, reference);
}

bool ReadyToWrite(std::string_view backslashPath) {
    return DataLayers::Game().ReadyToWrite(backslashPath);
}

namespace {

// The folder named by the variable when it is set to an absolute path, as XDG asks.
std::filesystem::path AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return {};
    return value;
}

}  // namespace

std::filesystem::path HomeFolder() {
    return AbsoluteFromEnvironment("HOME");
}

std::filesystem::path ConfigHome() {
    const std::filesystem::path config = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
    if (!config.empty()) return config;
    const std::filesystem::path home = HomeFolder();
    // Without a home the result stays empty; appending would give a .config relative to the
    // working directory.
    return home.empty() ? home : home / ".config";
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::uintmax_t maxBytes) {
    std::error_code error;
    // The size is checked before anything is opened or allocated, so maxBytes bounds the memory
    // used.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > maxBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // A file that shrank since it was measured is refused rather than returned with zeros at its
    // end.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return std::nullopt;
    return bytes;
}

}  // namespace platform
