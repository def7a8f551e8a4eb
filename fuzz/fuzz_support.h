// What the fuzz targets share: a private working directory, since the game reads its files from
// the working directory by fixed names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz_support {

// Makes a fresh temporary directory the working directory, once per process; it is removed at
// exit.
void EnterScratchDirectory();

// Replaces the file at a path relative to the working directory with exactly these bytes.
void WriteInput(std::string_view path, const std::uint8_t* data, std::size_t size);

}  // namespace fuzz_support
