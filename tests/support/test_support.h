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

#include "platform/raster.h"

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
