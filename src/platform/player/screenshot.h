// Inside the platform only: screenshots, PNG files of the window's picture at its own size in the
// player's pictures folder, never replacing a file.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The pictures folder a user-dirs.dirs file names (its last XDG_PICTURES_DIR line), as its own
// readers take it: a quoted "$HOME/..." or absolute path, a backslash keeping the next character.
// Nothing where no line names one so.
std::optional<std::filesystem::path> PicturesDirOfUserDirs(std::string_view userDirs,
                                                           const std::filesystem::path& home);

// The player's pictures folder: the one ${XDG_CONFIG_HOME:-$HOME/.config}/user-dirs.dirs names,
// else ~/Pictures; empty without an absolute HOME.
std::filesystem::path PicturesDir();

// vantorbel-YYYYMMDD-HHMMSS.png, and for the second and later shot of that second -2.png, ...
std::string ScreenshotName(const std::tm& localTime, int attempt);

// Creates a new file of that name in folder for writing, the next attempt where one exists
// already; the open descriptor and its path, or -1 with errno set.
int CreateScreenshotFile(const std::filesystem::path& folder, const std::tm& localTime,
                         std::filesystem::path& path);

// Writes the picture (width x height pixels in the bitmaps' format, rows one after the other) as a
// PNG into a new file of folder, made where it is missing; where it cannot, no part of the file
// is left, and a line on standard error says why, once a run for each folder and reason. Blocks
// for the encoding; any thread.
bool WriteScreenshot(const std::uint32_t* pixels, int width, int height,
                     const std::filesystem::path& folder, const std::tm& localTime);
// The player's F12: the picture (as WriteScreenshot takes it) written off the calling thread (see
// background_writes.h), named by the time now, into PicturesDir().
void SaveScreenshot(int width, int height, std::vector<std::uint32_t> pixels);

}  // namespace platform
