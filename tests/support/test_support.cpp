#include "support/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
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
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

ScopedVariable::ScopedVariable(const char* name, const char* value) : name(name) {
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
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::uint32_t> PixelsOf(const platform::Bitmap& bitmap) {
    const platform::RowReader rows(bitmap);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < rows.Height(); ++y)
        pixels.insert(pixels.end(), rows.Row(y), rows.Row(y) + rows.Width());
    return pixels;
}

void SetPixelsOf(platform::Bitmap& bitmap, const std::vector<std::uint32_t>& pixels) {
    const platform::RowWriter rows(bitmap);
    for (int y = 0; y < rows.Height(); ++y)
        std::copy_n(pixels.begin() + std::ptrdiff_t(y) * rows.Width(), rows.Width(), rows.Row(y));
}

}  // namespace testing_support
