#include "platform/player/screenshot.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/player/background_writes.h"
#include "platform/player/file_writes.h"
#include "platform/system/complaints.h"
#include "platform/system/files.h"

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
        if (!line.starts_with('/') && !line.starts_with('"')) return std::nullopt;
        folder = home.string();
    } else if (!line.starts_with('/')) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') return std::filesystem::path(folder).lexically_normal();
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        folder += line[i];
    }
    return std::nullopt;  // no closing quote
}

// Each kind of failure once a run: a folder that cannot take the screenshot refuses every press.
void ComplainNoScreenshot(const std::filesystem::path& where, const std::string& what) {
    ComplainOnce("no screenshot in " + where.string(), what);
}

std::string ErrorText(int error) {
    return std::generic_category().message(error);
}

// What libpng is given for writing: the PNG's bytes gather in memory, so that the file sees plain
// writes whose error numbers say what went wrong.
struct PngOutput {
    std::vector<std::uint8_t> bytes;
    std::string failure = "the PNG cannot be made";  // libpng's word on the error that ends it
};

PngOutput& OutputOf(png_structp png) {
    return *static_cast<PngOutput*>(png_get_io_ptr(png));
}

void GatherBytes(png_structp png, png_bytep data, png_size_t size) {
    PngOutput& output = OutputOf(png);
    bool gathered = true;
    try {
        output.bytes.insert(output.bytes.end(), data, data + size);
    } catch (const std::bad_alloc&) {
        gathered = false;
    }
    if (!gathered) png_error(png, "out of memory");  // outside the handler, which it leaves
}

void NoFlush(png_structp) {}

// libpng's errors end in a jump back to the encoding's start, past frames that hold nothing to
// destroy.
[[noreturn]] void PngFailed(png_structp png, png_const_charp message) {
    auto* failure = static_cast<std::string*>(png_get_error_ptr(png));
    try {
        if (message != nullptr && *message != '\0') *failure = message;
    } catch (const std::bad_alloc&) {
    }
    png_longjmp(png, 1);
}

void PngWarned(png_structp, png_const_charp) {}  // nothing a player can act on

// The picture, as 8-bit RGB rows, through libpng; false once it has failed, its error callback
// keeping why. row holds one row's bytes. Only plain values live in this frame, which an error
// jumps back into.
bool EncodeRows(png_structp png, png_infop info, const std::uint32_t* pixels, int width, int height,
                std::uint8_t* row) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* source = pixels + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = std::uint8_t(source[x] >> 16);
            row[3 * x + 1] = std::uint8_t(source[x] >> 8);
            row[3 * x + 2] = std::uint8_t(source[x]);
        }
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

// The picture as a PNG in memory; nothing, with why in failure, where libpng cannot make one.
std::optional<std::vector<std::uint8_t>> EncodePng(const std::uint32_t* pixels, int width,
                                                   int height, std::string& failure) {
    PngOutput output;
    std::vector<std::uint8_t> row(std::size_t(width) * 3);
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &output.failure, PngFailed, PngWarned);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    bool encoded = false;
    if (info != nullptr) {
        png_set_write_fn(png, &output, GatherBytes, NoFlush);
        encoded = EncodeRows(png, info, pixels, width, height, row.data());
    } else {
        output.failure = "out of memory";
    }
    png_destroy_write_struct(&png, &info);
    if (!encoded) {
        failure = output.failure;
        return std::nullopt;
    }
    return std::move(output.bytes);
}

// All of bytes into the open file, which is closed; 0, or the error number of the write or the
// close that failed.
int WriteAndClose(int fd, const std::vector<std::uint8_t>& bytes) {
    int error = WriteWhole(fd, bytes.data(), bytes.size());
    // Closing can report a write that failed late, as on a network folder.
    if (close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    return error;
}

// The picture as a PNG into the open file, which is closed; why it could not be, or nothing.
std::string WritePng(int fd, const std::uint32_t* pixels, int width, int height) {
    std::string failure;
    const std::optional<std::vector<std::uint8_t>> png = EncodePng(pixels, width, height, failure);
    if (!png) {
        close(fd);
        return failure;
    }
    const int error = WriteAndClose(fd, *png);
    return error == 0 ? std::string() : ErrorText(error);
}

}  // namespace

std::optional<std::filesystem::path> PicturesDirOfUserDirs(std::string_view userDirs,
                                                           const std::filesystem::path& home) {
    std::optional<std::filesystem::path> folder;
    while (!userDirs.empty()) {
        const std::size_t end = userDirs.find('\n');
        const std::string_view line = userDirs.substr(0, end);
        userDirs.remove_prefix(end == userDirs.npos ? userDirs.size() : end + 1);
        if (std::optional<std::filesystem::path> named = PicturesDirOfLine(line, home))
            folder = std::move(named);
    }
    return folder;
}

std::filesystem::path PicturesDir() {
    const std::filesystem::path home = HomeFolder();
    if (home.empty()) return {};
    if (const std::optional<std::string> userDirs =
            ReadWholeFile(ConfigHome() / "user-dirs.dirs", maxUserDirsBytes))
        if (std::optional<std::filesystem::path> folder = PicturesDirOfUserDirs(*userDirs, home))
            return *folder;
    return home / "Pictures";
}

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
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool WriteScreenshot(const std::uint32_t* pixels, int width, int height,
                     const std::filesystem::path& folder, const std::tm& localTime) {
    if (folder.empty()) {
        ComplainNoScreenshot("the pictures folder", "no HOME");
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        ComplainNoScreenshot(folder, error.message());
        return false;
    }
    std::filesystem::path path;
    const int fd = CreateScreenshotFile(folder, localTime, path);
    if (fd < 0) {
        ComplainNoScreenshot(folder, ErrorText(errno));
        return false;
    }
    if (const std::string failure = WritePng(fd, pixels, width, height); !failure.empty()) {
        unlink(path.c_str());  // no part of a picture is left behind
        ComplainNoScreenshot(folder, failure);
        return false;
    }
    return true;
}

void SaveScreenshot(int width, int height, std::vector<std::uint32_t> pixels) {
    if (pixels.empty()) return;
    const std::time_t now = std::time(nullptr);
    std::tm localTime{};
    localtime_r(&now, &localTime);
    RunInBackground([width, height, pixels = std::move(pixels), folder = PicturesDir(), localTime] {
        WriteScreenshot(pixels.data(), width, height, folder, localTime);
    });
}

}  // namespace platform
