// The sprites and single pictures of the game, by the file each one is stored in.
#pragma once

#include <string>
#include <vector>

#include "content/image.h"

namespace content {

struct NamedImage {
    std::string path;  // relative to the data folder, '/' separated
    Image image;
};

// Outlines and dark shades inside a sprite use this, never pure black (the transparent colour).
inline constexpr std::uint32_t inkColor = 0x101010;

// Types of the targets drawn for future stages (the game's rules fix 13 as a counted ground kill
// and keep 20, 23, 25, 27 and 28 for parts, blasts, the ship and its shots).
inline constexpr int airTargetType = 1;
inline constexpr int turretType = 13;
inline constexpr int largeTargetType = 15;
inline constexpr int largeTargetPartType = 16;

Image ShipSprite();
// Sprites bmp/chrXX-Y.bmp, in the order of their type and frame.
std::vector<NamedImage> SpriteImages();
// Digits with their masks and the player and game-over pictures with theirs.
std::vector<NamedImage> SinglePictures();

}  // namespace content
