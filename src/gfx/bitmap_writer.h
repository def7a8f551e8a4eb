// Writes a bitmap as an uncompressed .bmp file at a chosen colour depth. Used by Canvas to cache
// generated sprite masks and by the content tool to write the game's art; on the game thread.
#pragma once

#include <string_view>

#include "platform/raster/raster.h"
#include "platform/window/window.h"

// depth is 1, 4, 8, 16, 24 or 32, or 0 for the bitmap's own depth (32). Returns 1 when the file was
// written; 0 otherwise, after an error box owned by owner (none for an unsupported depth).
int WriteBitmapFile(platform::BitmapHandle bitmap, std::string_view backslashPath, int depth,
                    platform::WindowHandle owner = nullptr);
