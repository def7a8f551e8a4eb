/*
 * Writes through plain POSIX calls and hands back errno values; the replacement sends its text
 * through the same retrying loop, into a temporary sibling.
 */
#include "platform/player/file_writes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace platform {

int WriteWhole(int fd, const void* bytes, std::size_t size) {
    const auto* next = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = write(fd, next, size);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        // Zero sets no errno and would leave size unchanged, looping forever.
        if (written == 0) return EIO;
        // After a short write, 4 of 10 bytes, the loop resumes at offset 4 with 6 left.
        next += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

int ReplaceFile(const std::filesystem::path& path, std::string_view text, mode_t mode) {
    std::string temporary = path.string() + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    // mkostemp creates the file as 0600; fchmod sets mode regardless of the umask.
    int error = fchmod(fd, mode) == 0 ? WriteWhole(fd, text.data(), text.size()) : errno;
    if (error == 0 && fsync(fd) != 0) error = errno;
    // Closes on every path, but an earlier error is kept.
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) unlink(temporary.c_str());
    return error;
}

}  // namespace platform
