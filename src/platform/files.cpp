/*
 * Finds files whose names may differ in letter case from the path asked for, and reads whole files
 * up to a size limit. ResolvePath walks the path part by part and searches a directory only when
 * the exact spelling is not there. ReadWholeFile stands apart and takes its path as given.
 */
#include "platform/files.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace platform {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
           });
}

namespace {

// The entry of directory whose name equals part ignoring case; the first by name when several do.
std::string MatchIgnoringCase(const std::filesystem::path& directory, std::string_view part) {
    // A directory that cannot be listed ends the loop through error, and the part comes back as
    // spelled unless a match was already found.
    std::error_code error;
    std::vector<std::string> matches;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        std::string name = it->path().filename().string();
        if (SameIgnoringCase(name, part)) matches.push_back(std::move(name));
    }
    if (matches.empty()) return std::string(part);
    // Directory order is unspecified, so taking the smallest name keeps the choice stable: "DATA"
    // wins over "Data".
    return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

std::filesystem::path ResolvePath(std::string_view backslashPath) {
    std::filesystem::path resolved;
    bool parentExists = true;
    std::size_t start = 0;
    while (start <= backslashPath.size()) {
        std::size_t end = backslashPath.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = backslashPath.size();
        const std::string_view part = backslashPath.substr(start, end - start);
        start = end + 1;
        // Leading, doubled and trailing separators give empty parts, so "\data\\a" resolves to
        // data/a, a relative path.
        if (part.empty()) continue;
        const std::filesystem::path directory = resolved.empty() ? "." : resolved;
        std::error_code error;
        if (parentExists && !std::filesystem::exists(directory / part, error)) {
            const std::string match = MatchIgnoringCase(directory, part);
            resolved /= match;
            // Getting the same spelling back means nothing matched. The later parts then cannot
            // exist either and are appended without a search.
            parentExists = match != part;
        } else {
            resolved /= part;
        }
    }
    return resolved;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::uintmax_t maxBytes) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > maxBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // A file that shrank after its size was taken gives fewer bytes and counts as unreadable,
    // rather than returning text padded with zeros.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return std::nullopt;
    return bytes;
}

}  // namespace platform
