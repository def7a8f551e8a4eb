/*
 * Gives the tests scratch folders, scoped environment variables, whole-file reads and writes, and
 * picture conversion. TempWorkDir and ScopedVariable save process-wide state when built and
 * restore it when destroyed, so nested objects must end in reverse order. A picture travels as
 * bytes from EncodePpm through Netpbm to DecodePpm; a failure on the way comes out as an empty
 * string or an empty picture, while WriteFile throws.
 */
#include "support/test_support.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testing_support {

TempWorkDir::TempWorkDir() : previous(std::filesystem::current_path()) {
    std::random_device seed;
    path = std::filesystem::temp_directory_path() / ("vantorbel-test-" + std::to_string(seed()));
    std::filesystem::create_directories(path);
    std::filesystem::current_path(path);
}

TempWorkDir::~TempWorkDir() {
    // Step out before deleting: otherwise the process would be left standing in a directory that
    // no longer exists.
    std::filesystem::current_path(previous);
    // With an error code, a removal that fails does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

// The object keeps the name's pointer, not a copy, so the caller's string must outlive it.
ScopedVariable::ScopedVariable(const char* name, const char* value) : name(name) {
    // Copied at once, since setenv may invalidate what getenv returned. A variable that was unset
    // leaves previous empty, which differs from one set to "".
    if (const char* old = std::getenv(name)) previous = old;
    if (value != nullptr)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedVariable::~ScopedVariable() {
    if (previous)
        setenv(name, previous->c_str(), 1);
    else
        unsetenv(name);
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    // A bare file name has no parent to create.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    // A missing file and an empty one both end up as an empty string here.
    content << in.rdbuf();
    return content.str();
}

std::string EncodePpm(const Ppm& picture) {
    std::string bytes =
        "P6\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n";
    for (const std::uint32_t pixel : picture.pixels) {
        // Each cast keeps the low eight bits, so 0x102030 becomes the bytes 10 20 30, and the top
        // byte is dropped.
        bytes += static_cast<char>(pixel >> 16);
        bytes += static_cast<char>(pixel >> 8);
        bytes += static_cast<char>(pixel);
    }
    return bytes;
}

Ppm DecodePpm(std::string_view bytes) {
    std::istringstream in{std::string(bytes)};
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    in.get();  // the one white-space character before the pixels
    if (!in || magic != "P6" || maxValue != 255 || width <= 0 || height <= 0) return {};
    Ppm picture{width, height, {}};
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
        char rgb[3];
        // Too few pixel bytes give an empty picture, not a partial one.
        if (!in.read(rgb, 3)) return {};
        // Through uint8_t first: where char is signed, 0xF0 would otherwise widen to 0xFFFFFFF0
        // and spill over the other channels.
        const auto channel = [&rgb](int c) { return std::uint32_t(std::uint8_t(rgb[c])); };
        picture.pixels.push_back((channel(0) << 16) | (channel(1) << 8) | channel(2));
    }
    return picture;
}

std::string Netpbm(const std::string& program, const std::vector<std::string>& arguments,
                   std::string_view input) {
    const std::string path = "/usr/bin/" + program;
    // The pointers borrow from path and arguments, both of which outlive the spawn.
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // Unnamed files, so that a large picture cannot fill a pipe and nothing is left behind.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::tmpfile(), std::fclose);
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), std::fclose);
    if (!in || !out) return "";
    std::fwrite(input.data(), 1, input.size(), in.get());
    // The child reads the descriptor, not this stream's buffer, so the bytes must be flushed and
    // the shared offset put back to the start.
    std::fflush(in.get());
    std::rewind(in.get());
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, fileno(in.get()), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&files, fileno(out.get()), STDOUT_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    // The order matters: waitpid runs only after a successful spawn, and status is examined only
    // once it has been filled in.
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return "";
    }
    // The child's writes moved the offset it shares with this stream to the end.
    std::rewind(out.get());
    std::string written;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out.get())) > 0;)
        written.append(buffer, n);
    return written;
}

std::vector<std::uint32_t> PixelsOf(const platform::Bitmap& bitmap) {
    const platform::RowReader rows(bitmap);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < rows.Height(); ++y)
        pixels.insert(pixels.end(), rows.Row(y), rows.Row(y) + rows.Width());
    return pixels;
}

// The vector must hold at least width × height values; its size is not checked.
void SetPixelsOf(platform::Bitmap& bitmap, const std::vector<std::uint32_t>& pixels) {
    const platform::RowWriter rows(bitmap);
    for (int y = 0; y < rows.Height(); ++y)
        std::copy_n(pixels.begin() + std::ptrdiff_t(y) * rows.Width(), rows.Width(), rows.Row(y));
}

}  // namespace testing_support
