// The landscape tiles, 16 × 16, and which tile joins which.
//
// Four ground levels stack up: water, sand, grass, forest. A tile is chosen by the levels at its
// four corners, which never differ by more than one, so every transition is between neighbouring
// levels: sea and rivers are always rimmed with sand, forests always stand on grass. Roads,
// buildings and fortress walls are whole tiles laid over the ground.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "content/image.h"

namespace content {

inline constexpr int tileSize = 16;
inline constexpr int tileCount = 51;

enum Level : int { water = 0, sand = 1, grass = 2, forest = 3 };
inline constexpr int levelCount = 4;

// Corner bits of a transition tile: set where the corner is on the upper level.
inline constexpr int topLeft = 1, topRight = 2, bottomLeft = 4, bottomRight = 8;

// Tile numbers. The fills, the twelve transitions above each lower level, and the overlays.
inline constexpr int waterTile = 0;    // 1..12: water below, sand above
inline constexpr int sandTile = 13;    // 21..32: sand below, grass above
inline constexpr int grassTile = 20;   // the plain ground of the opening screen of a short stage
inline constexpr int forestTile = 33;  // 34..45: grass below, forest above
inline constexpr int roadNorthSouth = 14;
inline constexpr int roadEastWest = 15;
inline constexpr int roadCrossing = 16;
inline constexpr int roadSouthEast = 17;
inline constexpr int roadSouthWest = 18;
inline constexpr int roadNorthEast = 19;
inline constexpr int roadNorthWest = 46;
inline constexpr int housesTile = 47;
inline constexpr int officeTile = 48;
inline constexpr int wallTile = 49;
inline constexpr int towerTile = 50;

// The tile for a ground cell from its corner levels. The corners must differ by at most one and
// must not be a saddle (two upper corners diagonally opposite); such a cell gets the nearest tile
// with three upper corners.
int GroundTile(int topLeftLevel, int topRightLevel, int bottomLeftLevel, int bottomRightLevel);

// The corner levels (top left, top right, bottom left, bottom right) of a ground tile; nothing for
// an overlay.
std::optional<std::array<int, 4>> CornerLevels(int tile);

// Roads by the sides they leave through: bits north 1, east 2, south 4, west 8.
inline constexpr int north = 1, east = 2, south = 4, west = 8;
int RoadTile(int sides);

// All tiles, index = tile number.
std::vector<Image> TileImages();

}  // namespace content
