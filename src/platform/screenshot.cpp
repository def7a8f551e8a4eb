/*
 * Saves a picture as a PNG under a time-stamped name in the user's pictures folder. PicturesDir
 * takes the folder from user-dirs.dirs, or falls back to one under the home folder.
 * WriteScreenshot then makes the folder, claims a name nobody has yet by creating its file, and
 * encodes into that open descriptor. When a step fails, one line goes to standard error, the
 * caller gets false and no half-written picture stays behind.
 */
#include "platform/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/files.h"

namespace platform {

namespace {

constexpr std::string_view picturesKey = "XDG_PICTURES_DIR";
// user-dirs.dirs holds a line for each of a few folders; a larger file is not read.
constexpr std::uintmax_t maxUserDirsBytes = 64 * 1024;
// Shots within one second that may share its name, far more than a finger can press.
constexpr int maxAttempts = 1000;

std::string_view SkipBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    return first == text.npos ? std::string_view{} : text.substr(first);
}

// text moves past prefix only on a match, so the parser below can test one prefix after another on
// the same view.
bool TakePrefix(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

// The folder one line names: XDG_PICTURES_DIR="$HOME/..." or ="/...".
std::optional<std::filesystem::path> PicturesDirOfLine(std::string_view line,
                                                       const std::filesystem::path& home) {
    line = SkipBlanks(line);
    if (!TakePrefix(line, picturesKey)) return std::nullopt;
    line = SkipBlanks(line);
    if (!TakePrefix(line, "=")) return std::nullopt;
    line = SkipBlanks(line);
    if (!TakePrefix(line, "\"")) return std::nullopt;
    std::string folder;
    if (TakePrefix(line, "$HOME")) {
        // The variable must end here: "$HOME/Shots" and "$HOME" pass, "$HOMES/Shots" does not.
        if (!line.starts_with('/') && !line.starts_with('"')) return std::nullopt;
        folder = home.string();
    } else if (!line.starts_with('/')) {
        return std::nullopt;
    }
    // A backslash makes the next character literal, so \" puts a quote into the name instead of
    // ending it. Whatever follows the closing quote is ignored. With a home of /home/u, "$HOME/My
    // Shots" gives /home/u/My Shots.
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') return std::filesystem::path(folder).lexically_normal();
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        folder += line[i];
    }
    return std::nullopt;  // no closing quote
}

void Complain(const std::filesystem::path& where, const std::string& what) {
    std::fprintf(stderr, "vantorbel: no screenshot in %s: %s\n", where.c_str(), what.c_str());
}

// The picture as a PNG into the open file, which is closed.
bool EncodePng(int fd, const std::uint32_t* pixels, int width, int height) {
    // The descriptor passes to the FILE and then to the SDL stream, so each early return closes
    // just the one that owns it at that point.
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        close(fd);
        return false;
    }
    SDL_RWops* out = SDL_RWFromFP(file, SDL_TRUE);
    if (out == nullptr) {
        std::fclose(file);
        return false;
    }
    // The surface borrows the caller's pixels, which must stay in place until it is freed; rows
    // lie width * 4 bytes apart, with no gap. The format has no alpha, so the top byte of a pixel
    // does not reach the picture.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(pixels), width, height, 32, width * 4, SDL_PIXELFORMAT_RGB888);
    // The 0 leaves the stream open, so that the result of closing it can be seen below. That close
    // runs even when encoding failed, or the file would stay open.
    bool written = surface != nullptr && IMG_SavePNG_RW(surface, out, 0) == 0;
    SDL_FreeSurface(surface);
    // Closing flushes the file's last bytes, which can fail as well.
    written = SDL_RWclose(out) == 0 && written;
    return written;
}

}  // namespace

std::optional<std::filesystem::path> PicturesDirOfUserDirs(std::string_view userDirs,
                                                           const std::filesystem::path& home) {
    std::optional<std::filesystem::path> folder;
    // Every line is looked at and the last one that names the folder wins. A last line without a
    // line end counts too.
    while (!userDirs.empty()) {
        const std::size_t end = userDirs.find('\n');
        const std::string_view line = userDirs.substr(0, end);
        userDirs.remove_prefix(end == userDirs.npos ? userDirs.size() : end + 1);
        if (std::optional<std::filesystem::path> named = PicturesDirOfLine(line, home))
            folder = std::move(named);
    }
    return folder;
}

// Empty without a home folder, which WriteScreenshot turns into a complaint. A user-dirs.dirs that
// is absent, too large or names no pictures folder leads to the fallback.
std::filesystem::path PicturesDir() {
    const std::filesystem::path home = HomeFolder();
    if (home.empty()) return {};
    if (const std::optional<std::string> userDirs =
            ReadWholeFile(ConfigHome() / "user-dirs.dirs", maxUserDirsBytes))
        if (std::optional<std::filesystem::path> folder = PicturesDirOfUserDirs(*userDirs, home))
            return *folder;
    return home / "Pictures";
}

// The first attempt has no number; the second ends in -2.png, the third in -3.png.
std::string ScreenshotName(const std::tm& localTime, int attempt) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &localTime);
    std::string name = std::string("vantorbel-") + stamp;
    if (attempt > 1) name += "-" + std::to_string(attempt);
    return name + ".png";
}

int CreateScreenshotFile(const std::filesystem::path& folder, const std::tm& localTime,
                         std::filesystem::path& path) {
    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
        path = folder / ScreenshotName(localTime, attempt);
        // Exclusive: a file made meanwhile by anyone, under this name, is never written over.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a taken name is worth another attempt. Any other error would meet the next name as
        // well, so it goes back at once, with errno intact for the caller's message.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool WriteScreenshot(const std::uint32_t* pixels, int width, int height,
                     const std::filesystem::path& folder, const std::tm& localTime) {
    if (folder.empty()) {
        Complain("the pictures folder", "no HOME");
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        Complain(folder, error.message());
        return false;
    }
    std::filesystem::path path;
    const int fd = CreateScreenshotFile(folder, localTime, path);
    if (fd < 0) {
        Complain(folder, std::strerror(errno));
        return false;
    }
    const bool written = EncodePng(fd, pixels, width, height);
    if (!written) {
        Complain(folder, SDL_GetError());
        // The exclusive open made this file, so removing it cannot take an earlier picture.
        unlink(path.c_str());
    }
    return written;
}

}  // namespace platform
