// Writes the game's whole data folder and the program's icon pixels, the same bytes on every run.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "content/image.h"

namespace content {

// Fills dataDir (created if missing) with bmp/, bmp/msk/, bm2/, sound/, setup.txt and AREA1.csv.
// Returns the files that could not be written, empty on success.
std::vector<std::string> WriteContent(const std::filesystem::path& dataDir);

// The ship as the C++ initialiser of the program's icon: 32 × 32 values 0xAARRGGBB,
// transparent where the sprite is black.
std::string IconInclude();

// The window's view of a stage section as a player sees it a few rows into it, the ship, its
// sight, a shot and the bomb on top: for looking at the art without running the game.
Image SectionPreview(int section);

// All 400 rows of a stage section as one picture, its lowest-numbered row at the top.
Image SectionImage(int section);

// Writes an image as a 24-bit BMP file; false when it could not be written.
bool SaveBitmap(const Image& image, const std::filesystem::path& path);

}  // namespace content
