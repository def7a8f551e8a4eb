// The sprites and single pictures of the game, by the file each one is stored in.
#pragma once

#include <string>
#include <vector>

#include "combat/entity_table.h"
#include "content/image.h"

namespace content {

struct NamedImage {
    std::string path;  // relative to the data folder, '/' separated
    Image image;
};

// Outlines and dark shades inside a sprite use this, never pure black (the transparent colour).
inline constexpr std::uint32_t inkColor = 0x101010;

// Types of the targets drawn for future stages; the game's rules count the turret's kills and keep
// their own types (combat/entity_table.h) for parts, blasts, the ship and its shots.
inline constexpr int airTargetType = 1;
inline constexpr int turretType = countedGroundType;
inline constexpr int largeTargetType = 15;
inline constexpr int largeTargetPartType = 16;

// bmp/chrXX-Y.bmp, the file of a sprite of the type and frame.
std::string SpritePath(int type, int frame);

Image ShipSprite();
// Sprites bmp/chrXX-Y.bmp, in the order of their type and frame.
std::vector<NamedImage> SpriteImages();
// Digits with their masks and the player and game-over pictures with theirs.
std::vector<NamedImage> SinglePictures();

}  // namespace content
