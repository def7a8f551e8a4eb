/*
 * Draws the 16-pixel landscape tiles in code and converts between ground tile numbers and corner
 * levels. The colour functions give single pixels of one material, GroundColor picks among them by
 * level, and the tile builders combine them into fills, transitions and overlays, which TileImages
 * stores by tile number. GroundTile, CornerLevels and TileImages all derive a transition's number
 * from transitionBase plus the position in transitionMasks, so the two tables must stay in step
 * with the numbers in the header. Nothing is kept between calls.
 */
#include "content/tiles.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "content/random.h"

namespace content {
namespace {

constexpr double pi = std::numbers::pi;

// Corner patterns of the twelve transitions, in tile order; the saddles 6 and 9 are left out.
constexpr std::array<int, 12> transitionMasks = {1, 2, 3, 4, 5, 7, 8, 10, 11, 12, 13, 14};
// Number just before each block of twelve, by lower level. Sand below with mask 3, at position 2,
// gives 20 + 1 + 2 = 23.
constexpr std::array<int, 3> transitionBase = {waterTile, 20, forestTile};

// A wobble that repeats every 16 pixels, so a boundary leaves one tile exactly where the next
// one picks it up.
double EdgeNoise(int x, int y) {
    // Whole-number fx and fy give each wave full cycles across the tile, which is what makes it
    // repeat; a fractional one would break the joins.
    auto wave = [x, y](int fx, int fy, double phase) {
        return std::sin(2 * pi * (fx * (x + 0.5) + fy * (y + 0.5)) / tileSize + phase);
    };
    // The weights add up to 1, so the result stays within -1 and 1.
    return 0.5 * wave(1, 2, 1.3) + 0.3 * wave(3, -1, 0.4) + 0.2 * wave(2, 3, 2.1);
}

// Each material passes its own salt (sand 21, grass 31, office 41, stone 51) so their patterns do
// not coincide.
double Speckle(int x, int y, std::uint64_t salt) {
    return HashUnit(x, y, salt);
}

// nearShore runs from 0 in open water to 1 at the shore; squaring it keeps most of the range dark.
std::uint32_t WaterColor(int x, int y, double nearShore) {
    const std::uint32_t deep = Mix(0x1C4A88, 0x3A86C0, nearShore * nearShore);
    // Dashes three pixels long: x 0 to 2 on row 3, and x 9 to 11 on row 11, where the shift of 7
    // staggers them.
    const bool wave = y % 8 == 3 && (x + (y / 8) * 7) % tileSize < 3;
    return wave && nearShore < 0.5 ? 0x5A90CC : deep;
}

std::uint32_t SandColor(int x, int y) {
    const double s = Speckle(x, y, 21);
    return s < 0.12 ? 0xC4AA74 : s > 0.93 ? 0xEEDEAA : 0xDCC48C;
}

std::uint32_t GrassColor(int x, int y) {
    const double s = Speckle(x, y, 31);
    return s < 0.15 ? 0x4E8A32 : s > 0.9 ? 0x74B24C : 0x5E9E3E;
}

// Tree crowns seen from above, placed so that they wrap around the tile's edges.
std::uint32_t ForestColor(int x, int y) {
    struct Crown {
        double x, y, r;
    };
    constexpr Crown crowns[] = {
        {3, 4, 4.2}, {11, 2, 4.0}, {8, 10, 5.0}, {1, 13, 3.6}, {14, 12, 3.8}};
    double best = 0;
    double bestDx = 0, bestDy = 0, bestR = 1;
    for (const Crown& crown : crowns) {
        // Takes the shortest way round the tile: at x = 15 the crown at 1 gives 14.5, which
        // becomes -1.5, so the crown continues across the edge.
        double dx = x + 0.5 - crown.x, dy = y + 0.5 - crown.y;
        dx -= tileSize * std::round(dx / tileSize);
        dy -= tileSize * std::round(dy / tileSize);
        // Height is 1 at the crown's centre and 0 at its radius. The highest crown wins the pixel,
        // so overlapping crowns hide each other.
        const double height = 1.0 - std::hypot(dx, dy) / crown.r;
        if (height > best) best = height, bestDx = dx, bestDy = dy, bestR = crown.r;
    }
    if (best <= 0) return 0x1C3C1C;
    // A negative sum means up and to the left of the centre, the side that gets the light; roofs
    // cast their shadows the opposite way.
    if (bestDx + bestDy < -bestR * 0.55) return 0x6AA848;
    return Mix(0x2A5824, 0x4C8C36, std::min(1.0, best * 1.6));
}

std::uint32_t GroundColor(int level, int x, int y) {
    switch (level) {
        case water:
            return WaterColor(x, y, 0.0);
        case sand:
            return SandColor(x, y);
        case grass:
            return GrassColor(x, y);
        default:
            return ForestColor(x, y);
    }
}

// A transition between lower and lower + 1, by which corners are on the upper level.
Image TransitionTile(int lower, int mask) {
    Image tile(tileSize, tileSize);
    const double a = mask & topLeft ? 1 : 0, b = mask & topRight ? 1 : 0;
    const double c = mask & bottomLeft ? 1 : 0, d = mask & bottomRight ? 1 : 0;
    for (int y = 0; y < tileSize; ++y)
        for (int x = 0; x < tileSize; ++x) {
            const double u = (x + 0.5) / tileSize, v = (y + 0.5) / tileSize;
            // Blends the four corner values bilinearly. On a tile's edge only that edge's two
            // corners count, so neighbours sharing them agree on where the boundary runs.
            const double f = (a * (1 - u) + b * u) * (1 - v) + (c * (1 - u) + d * u) * v;
            const double s = f + 0.14 * EdgeNoise(x, y);
            std::uint32_t rgb;
            if (s <= 0.5) {
                // The noise can keep a pixel on the water side with f as high as 0.64, hence the
                // clamp before the colours are mixed.
                rgb = lower == water ? WaterColor(x, y, std::clamp(f / 0.5, 0.0, 1.0))
                                     : GroundColor(lower, x, y);
                if (lower == water && s > 0.44) rgb = 0xD4ECF4;  // surf
            } else {
                rgb = GroundColor(lower + 1, x, y);
                // The narrow band just above the boundary, s from 0.5 to 0.57, belongs to the
                // upper level and gets an edge colour.
                if (s < 0.57) {
                    if (lower == water) rgb = 0xBCA070;  // wet sand
                    if (lower == sand) rgb = 0x4A7E2E;   // turf edge
                    if (lower == grass) rgb = 0x1C3C1C;  // shade under the trees
                }
            }
            tile.Set(x, y, rgb);
        }
    return tile;
}

Image FillTile(int level) {
    Image tile(tileSize, tileSize);
    for (int y = 0; y < tileSize; ++y)
        for (int x = 0; x < tileSize; ++x) tile.Set(x, y, GroundColor(level, x, y));
    return tile;
}

constexpr std::uint32_t asphalt = 0x505458, kerb = 0x9A9A94, roadLine = 0xE8E0A0;

// A road over grass: a band 8 pixels wide along the given sides, curves as quarter rings.
Image RoadImage(int sides) {
    Image tile = FillTile(grass);
    auto paint = [&tile](int x, int y, double across) {
        // across: distance from the road's centre line, in pixels
        const double half = 4.0;
        if (std::abs(across) > half) return;
        // On a straight road the pixels 4 to 11 are painted, with the kerb on 4 and 11.
        tile.Set(x, y, std::abs(across) > half - 1 ? kerb : asphalt);
    };
    const bool straight = sides == (north | south) || sides == (east | west);
    const bool curve = !straight && std::popcount(static_cast<unsigned>(sides)) == 2;
    for (int y = 0; y < tileSize; ++y)
        for (int x = 0; x < tileSize; ++x) {
            const double cx = x + 0.5 - 8.0, cy = y + 0.5 - 8.0;
            if (curve) {
                // The ring is centred on the tile corner between the two sides, with radius 8, so
                // it meets both edges at their middle, where straight roads arrive.
                const double cornerX = sides & east ? 16.0 : 0.0;
                const double cornerY = sides & south ? 16.0 : 0.0;
                paint(x, y, std::hypot(x + 0.5 - cornerX, y + 0.5 - cornerY) - 8.0);
                continue;
            }
            if (sides & (north | south)) paint(x, y, cx);
            if (sides & (east | west)) paint(x, y, cy);
            // Each band has drawn its kerbs through the other; this clears them from the shared 8
            // by 8 middle, so it must come after both.
            if (sides == (north | south | east | west) && std::abs(cx) < 4 && std::abs(cy) < 4)
                tile.Set(x, y, asphalt);
        }
    // Dashes start 8 pixels apart, so the spacing stays even from one tile to the next.
    if (sides == (north | south))
        for (int y : {2, 3, 4, 10, 11, 12}) tile.Set(7, y, roadLine), tile.Set(8, y, roadLine);
    if (sides == (east | west))
        for (int x : {2, 3, 4, 10, 11, 12}) tile.Set(x, 7, roadLine), tile.Set(x, 8, roadLine);
    return tile;
}

// The shadow goes first, and the roof then covers all of it but one column on the right and one
// row below. The caller leaves room for that extra pixel.
void Roof(Image& tile, int x, int y, int w, int h, std::uint32_t rgb) {
    FillRect(tile, x + 1, y + 1, w, h, 0x3A5A2A);  // shadow to the lower right
    FillRect(tile, x, y, w, h, rgb);
    FillRect(tile, x, y + h / 2, w, 1, Shade(rgb, 0.7));  // ridge
    FillRect(tile, x, y, w, 1, Shade(rgb, 1.25));
}

Image HousesTile() {
    Image tile = FillTile(grass);
    Roof(tile, 1, 1, 7, 6, 0xC05038);
    Roof(tile, 9, 3, 6, 5, 0xB86848);
    Roof(tile, 3, 9, 9, 5, 0xA84030);
    return tile;
}

Image OfficeTile() {
    Image tile(tileSize, tileSize, 0x8C8C88);
    for (int i = 0; i < tileSize; ++i)
        if (Speckle(i, 0, 41) < 0.5) tile.Set(i, 0, 0x7C7C78);
    FillRect(tile, 3, 3, 12, 12, 0x3C3C40);  // shadow
    FillRect(tile, 2, 2, 11, 11, 0xC8CCD0);
    FillRect(tile, 2, 2, 11, 1, 0xE4E8EC);
    FillRect(tile, 2, 12, 11, 1, 0x9094A0);
    FillRect(tile, 4, 4, 3, 2, 0x707880);  // roof plant
    FillRect(tile, 9, 8, 2, 3, 0x707880);
    return tile;
}

// Courses are 4 pixels high with stones 8 wide, every other course shifted by half a stone. The
// tone is hashed from stone and course, not from the pixel, so a stone has one colour.
std::uint32_t StoneColor(int x, int y) {
    const int course = y / 4;
    const int offset = course % 2 ? 4 : 0;
    if (y % 4 == 3 || (x + offset) % 8 == 7) return 0x585450;  // mortar
    const double s = Speckle((x + offset) / 8, course, 51);
    return Mix(0x8C8478, 0xA89E90, s);
}

Image WallTile() {
    Image tile(tileSize, tileSize);
    for (int y = 0; y < tileSize; ++y)
        for (int x = 0; x < tileSize; ++x) tile.Set(x, y, StoneColor(x, y));
    return tile;
}

Image TowerTile() {
    // Starts from the wall so that the stones still show in the corners outside the round tower.
    Image tile = WallTile();
    for (int y = 0; y < tileSize; ++y)
        for (int x = 0; x < tileSize; ++x) {
            const double d = std::hypot(x + 0.5 - 8.0, y + 0.5 - 8.0);
            if (d <= 7.5)
                tile.Set(x, y, d > 6.0 ? 0x4A4640 : (x + y) % 4 == 0 ? 0x8A6A48 : 0xA88660);
        }
    FillRect(tile, 7, 4, 1, 5, 0xE8E8E8);  // flag pole and flag
    FillRect(tile, 8, 4, 3, 2, 0xE03828);
    return tile;
}

}  // namespace

// Corners are compared with the lowest one. Levels 1, 2, 2, 2 give lower 1 and mask 14, at
// position 11, so tile 20 + 1 + 11 = 32.
int GroundTile(int tl, int tr, int bl, int br) {
    const int lower = std::min({tl, tr, bl, br});
    int mask = (tl > lower ? topLeft : 0) | (tr > lower ? topRight : 0) |
               (bl > lower ? bottomLeft : 0) | (br > lower ? bottomRight : 0);
    if (mask == 0) {
        constexpr int fills[levelCount] = {waterTile, sandTile, grassTile, forestTile};
        return fills[lower];
    }
    // Saddles 6 and 9 become 7 and 11. Without this the search below would find nothing and yield
    // a number past the block of twelve.
    if (mask == (topRight | bottomLeft)) mask |= topLeft;
    if (mask == (topLeft | bottomRight)) mask |= topRight;
    const auto index =
        std::find(transitionMasks.begin(), transitionMasks.end(), mask) - transitionMasks.begin();
    return transitionBase[std::min(lower, 2)] + 1 + static_cast<int>(index);
}

// The inverse of GroundTile: tile 23 has lower 1 and mask 3, giving 2, 2, 1, 1. Numbers outside
// the fills and the three blocks, such as roads, fall through to nothing.
std::optional<std::array<int, 4>> CornerLevels(int tile) {
    constexpr int fills[levelCount] = {waterTile, sandTile, grassTile, forestTile};
    for (int level = 0; level < levelCount; ++level)
        if (tile == fills[level]) return std::array<int, 4>{level, level, level, level};
    for (int lower = 0; lower < 3; ++lower) {
        const int index = tile - transitionBase[lower] - 1;
        if (index < 0 || index >= static_cast<int>(transitionMasks.size())) continue;
        const int mask = transitionMasks[index];
        auto at = [lower, mask](int bit) { return mask & bit ? lower + 1 : lower; };
        return std::array<int, 4>{at(topLeft), at(topRight), at(bottomLeft), at(bottomRight)};
    }
    return std::nullopt;
}

// A dead end takes the straight tile of its direction, a lone cell north-south, and three or four
// sides the crossing.
int RoadTile(int sides) {
    switch (sides) {
        case north | south:
        case north:
        case south:
            return roadNorthSouth;
        case east | west:
        case east:
        case west:
            return roadEastWest;
        case south | east:
            return roadSouthEast;
        case south | west:
            return roadSouthWest;
        case north | east:
            return roadNorthEast;
        case north | west:
            return roadNorthWest;
        default:
            return sides == 0 ? roadNorthSouth : roadCrossing;
    }
}

// The vector is sized first and filled by number, so a new tile needs a higher tileCount as well
// as an entry here.
std::vector<Image> TileImages() {
    std::vector<Image> tiles(tileCount);
    constexpr int fills[levelCount] = {waterTile, sandTile, grassTile, forestTile};
    for (int level = 0; level < levelCount; ++level) tiles[fills[level]] = FillTile(level);
    for (int lower = 0; lower < 3; ++lower)
        for (std::size_t i = 0; i < transitionMasks.size(); ++i)
            tiles[transitionBase[lower] + 1 + i] = TransitionTile(lower, transitionMasks[i]);
    tiles[roadNorthSouth] = RoadImage(north | south);
    tiles[roadEastWest] = RoadImage(east | west);
    tiles[roadCrossing] = RoadImage(north | east | south | west);
    tiles[roadSouthEast] = RoadImage(south | east);
    tiles[roadSouthWest] = RoadImage(south | west);
    tiles[roadNorthEast] = RoadImage(north | east);
    tiles[roadNorthWest] = RoadImage(north | west);
    tiles[housesTile] = HousesTile();
    tiles[officeTile] = OfficeTile();
    tiles[wallTile] = WallTile();
    tiles[towerTile] = TowerTile();
    return tiles;
}

}  // namespace content
