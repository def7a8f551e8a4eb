/*
 * Defines the single shared instance of each surface and picture; the array sizes are fixed, and
 * LoadAssets fills the entries.
 */
#include "gfx/assets.h"

Canvas frameCanvas;
Canvas backdropCanvas;
Picture scratchPicture;

std::array<Picture, spriteCount> spriteImages;
std::array<Canvas, spriteCount> spriteMasks;
std::array<Picture, tileCount> tileImages;
std::array<Picture, digitCount> digitImages;
std::array<Picture, digitCount> digitMasks;
Picture playerImage;
Picture playerMask;
Picture gameOverImage;
Picture gameOverMask;
