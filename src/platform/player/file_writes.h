// Inside the platform only: how the player's files are written.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace platform {

// All of the bytes into the open file; 0, or the error number of the write that failed.
int WriteWhole(int fd, const void* bytes, std::size_t size);

// The file's new contents written whole beside it with the mode given, synced, then renamed over
// it: a crash leaves the old file or the new. 0, or the error number of the step that failed,
// with nothing left beside the file.
int ReplaceFile(const std::filesystem::path& path, std::string_view text, mode_t mode);

}  // namespace platform
