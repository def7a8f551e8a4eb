// The game's pictures and surfaces, filled at start-up by the asset catalogue and drawn by the
// renderer. Sprites are numbered entry type x 6 + frame.
#pragma once

#include <array>

#include "gfx/canvas.h"
#include "gfx/picture.h"

inline constexpr int spriteRows = 32;
inline constexpr int spriteColumns = 6;
inline constexpr int spriteCount = spriteRows * spriteColumns;
inline constexpr int tileCount = 51;
inline constexpr int digitCount = 10;

inline constexpr int frameWidth = 512;
inline constexpr int frameHeight = 474;

// Picture index of a type and frame in the sprite tables.
inline int SpriteIndex(int type, int frame) {
    return type * spriteColumns + frame;
}

extern Canvas frameCanvas;      // the composed frame, frameWidth x frameHeight
extern Canvas backdropCanvas;   // the clean scrolled landscape, of the same size
extern Picture scratchPicture;  // the loading picture, and each sprite while its mask is made

extern std::array<Picture, spriteCount> spriteImages;
extern std::array<Canvas, spriteCount> spriteMasks;
extern std::array<Picture, tileCount> tileImages;
extern std::array<Picture, digitCount> digitImages;
extern std::array<Picture, digitCount> digitMasks;
extern Picture playerImage;
extern Picture playerMask;
extern Picture gameOverImage;
extern Picture gameOverMask;
