/*
 * Gives a fuzz process one temporary directory to work in and writes each input there as a file,
 * aborting when the directory or the file cannot be made.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz_support {

namespace {

std::filesystem::path scratch;

// Leaves the directory before deleting it; the error codes keep a filesystem error from throwing
// inside an exit handler, which would end in std::terminate.
void RemoveScratch() {
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
    std::filesystem::remove_all(scratch, ignored);
}

}  // namespace

void EnterScratchDirectory() {
    if (!scratch.empty()) return;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vantorbel-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    scratch = pattern;
    std::filesystem::current_path(scratch);
    std::atexit(RemoveScratch);
}

void WriteInput(std::string_view path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(std::string(path).c_str(), "wb");
    if (file == nullptr) {
        std::perror("fopen");
        std::abort();
    }
    // An empty input skips the write but still leaves an empty file.
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

}  // namespace fuzz_support
