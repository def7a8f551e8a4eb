// Small fixtures shared by the test programs.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/raster/raster.h"

namespace testing_support {

// A fresh temporary directory that is the working directory while the object lives.
class TempWorkDir {
  public:
    TempWorkDir();
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;
    const std::filesystem::path& Path() const { return path; }

  private:
    std::filesystem::path path;
    std::filesystem::path previous;
};

// A bitmap's pixels row by row from the top, and a bitmap given them, as code outside the raster
// core reads and writes them.
std::vector<std::uint32_t> PixelsOf(const platform::Bitmap& bitmap);
void SetPixelsOf(platform::Bitmap& bitmap, const std::vector<std::uint32_t>& pixels);

// An environment variable set, or unset for nullptr, while the object lives.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name;
    std::optional<std::string> previous;
};

void WriteFile(const std::filesystem::path& path, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& path);

// A picture as netpbm's programs read and write it: a binary PPM of 8-bit channels.
struct Ppm {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first
};
std::string EncodePpm(const Ppm& picture);
// Empty for anything but a binary PPM of 8-bit channels.
Ppm DecodePpm(std::string_view bytes);

// What the netpbm program writes for the input given, empty when it fails. The program is run
// from where Debian installs netpbm, with no shell between, so no other program of that name on
// PATH and no character of an argument changes what runs.
std::string Netpbm(const std::string& program, const std::vector<std::string>& arguments,
                   std::string_view input);

// Polls what another thread brings about; false if it has not come within 10 s.
template <class Predicate>
bool WaitUntil(Predicate predicate) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testing_support
