#include "content/stage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/random.h"
#include "content/tiles.h"

namespace content {
namespace {

// The ground is decided at the corners of the cells: corner row i is the top edge of map row i.
constexpr int cornerRows = stageRows + 1;
constexpr int cornerColumns = stageColumns + 1;
constexpr int unlocked = -1;
constexpr int noOverlay = -1;

double Smooth(double t) {
    return t * t * (3 - 2 * t);
}

double ValueNoise(double x, double y, std::uint64_t seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<std::int64_t>(fx), iy = static_cast<std::int64_t>(fy);
    const double tx = Smooth(x - fx), ty = Smooth(y - fy);
    const double top = HashUnit(ix, iy, seed) * (1 - tx) + HashUnit(ix + 1, iy, seed) * tx;
    const double bottom =
        HashUnit(ix, iy + 1, seed) * (1 - tx) + HashUnit(ix + 1, iy + 1, seed) * tx;
    return top * (1 - ty) + bottom * ty;
}

// Rolling noise in [0, 1] over cell units, features about eight cells across.
double Fbm(double x, double y, std::uint64_t seed) {
    return 0.55 * ValueNoise(x / 8, y / 8, seed) + 0.3 * ValueNoise(x / 4, y / 4, seed + 1) +
           0.15 * ValueNoise(x / 2, y / 2, seed + 2);
}

// A round hill (positive height) or hollow (negative) that fades out at its radius.
double Bump(double i, double j, double centreI, double centreJ, double radius, double height) {
    const double d = std::hypot(i - centreI, j - centreJ) / radius;
    return d >= 1 ? 0 : height * (1 - d * d);
}

struct Grid {
    std::vector<int> level = std::vector<int>(cornerRows * cornerColumns, 0);
    std::vector<int> lock = std::vector<int>(cornerRows * cornerColumns, unlocked);
    std::vector<int> overlay = std::vector<int>(stageRows * stageColumns, noOverlay);
    std::vector<bool> road = std::vector<bool>(stageRows * stageColumns, false);

    int& Level(int i, int j) { return level[i * cornerColumns + j]; }
    int& Lock(int i, int j) { return lock[i * cornerColumns + j]; }
    int& Overlay(int r, int c) { return overlay[r * stageColumns + c]; }
    bool IsRoad(int r, int c) const {
        return r >= 0 && c >= 0 && r < stageRows && c < stageColumns && road[r * stageColumns + c];
    }
    void LockCell(int r, int c, int value) {
        for (int i = r; i <= r + 1; ++i)
            for (int j = c; j <= c + 1; ++j) Lock(i, j, value);
    }
    void Lock(int i, int j, int value) {
        if (i >= 0 && j >= 0 && i < cornerRows && j < cornerColumns) Lock(i, j) = value;
    }
};

// Landscapes by section; i is the corner row (the stage plays from high i to low i), j the column.
class Landscape {
  public:
    explicit Landscape(std::uint64_t seed) : seed(seed) {}

    double Elevation(int section, double i, double j) const {
        switch (section) {
            case 1:
                return Coast(i, j);
            case 2:
                return Forest(i, j);
            case 3:
                return Valley(i, j);
            case 4:
                return City(i, j);
            default:
                return Fortress(i, j);
        }
    }

    static double RiverCentre(double i) {
        return 16.5 + 6 * std::sin(i / 41.0) + 2 * std::sin(i / 17.0 + 1);
    }

  private:
    // Open sea at the start; the shore comes in from the right, with islands off it.
    double Coast(double i, double j) const {
        const double flown = 1999 - i;
        const double shore = 40 - flown * 0.075 + 10 * (Fbm(i * 0.5, 3.5, seed + 10) - 0.5);
        const double noise = Fbm(j, i, seed + 11) - 0.5;
        double e = 0.6 + (j - shore) * 0.32 + 1.2 * noise;
        for (const auto& island : {std::array<double, 3>{1925, 8, 4},
                                   {1868, 17, 5.5},
                                   {1800, 6, 4.5},
                                   {1745, 13, 3.5},
                                   {1960, 24, 3}})
            e = std::max(e, Bump(i, j, island[0], island[1], island[2], 3.4) - 0.2 + 1.5 * noise);
        return e;
    }
    // Woodland with clearings and two lakes.
    double Forest(double i, double j) const {
        double e =
            3.1 + 3.2 * (Fbm(j, i, seed + 20) - 0.5) + 0.8 * (Fbm(j * 2, i * 2, seed + 21) - 0.5);
        e += Bump(i, j, 1505, 28, 4, -3.2) + Bump(i, j, 1330, 8, 4.5, -3.4);
        return e;
    }
    // A winding river in sandy banks through meadows and copses.
    double Valley(double i, double j) const {
        const double across = std::abs(j - RiverCentre(i));
        const double banks = -0.4 + across * 0.6 + 0.8 * (Fbm(j, i, seed + 30) - 0.5);
        const double land = 2.6 + 3.0 * (Fbm(j, i, seed + 31) - 0.5);
        return std::min(banks, land);
    }
    // Meadows around the town; the town itself is laid out as overlays.
    double City(double i, double j) const { return 2.5 + 2.8 * (Fbm(j, i, seed + 40) - 0.5); }
    // Fields around the fortress, falling to the sea at the top of the stage, which joins the
    // open sea that the next pass starts over.
    double Fortress(double i, double j) const {
        double e = 2.5 + 2.8 * (Fbm(j, i, seed + 50) - 0.5);
        if (i < 110) e -= (110 - i) * 0.06;
        return e;
    }

    std::uint64_t seed;
};

int SectionOf(int i) {
    return 5 - std::min(i, stageRows - 1) / sectionRows;
}

void LayGround(Grid& grid, const Landscape& landscape) {
    constexpr int blend = 30;
    for (int i = 0; i < cornerRows; ++i)
        for (int j = 0; j < cornerColumns; ++j) {
            double e = landscape.Elevation(SectionOf(i), i, j);
            for (int boundary = sectionRows; boundary < stageRows; boundary += sectionRows) {
                if (std::abs(i - boundary) > blend) continue;
                const double t = (i - (boundary - blend)) / (2.0 * blend);
                e = (1 - t) * landscape.Elevation(SectionOf(boundary - 1), i, j) +
                    t * landscape.Elevation(SectionOf(boundary), i, j);
            }
            grid.Level(i, j) = std::clamp(static_cast<int>(std::floor(e)), 0, levelCount - 1);
        }
}

void LayRoad(Grid& grid, int r, int c) {
    grid.road[r * stageColumns + c] = true;
    grid.Overlay(r, c) = roadNorthSouth;  // the shape is settled once every road cell is known
}

// A road between two cells: first along the row, then along the column.
void LayRoadPath(Grid& grid, int r0, int c0, int r1, int c1) {
    for (int c = std::min(c0, c1); c <= std::max(c0, c1); ++c) LayRoad(grid, r0, c);
    for (int r = std::min(r0, r1); r <= std::max(r0, r1); ++r) LayRoad(grid, r, c1);
}

// A ring of wall from row top to row bottom and column left to right, towers at its corners
// and along it, a gate in the middle of the bottom side.
void LayWalls(Grid& grid, int top, int bottom, int left, int right) {
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            const bool edgeRow = r == top || r == bottom, edgeColumn = c == left || c == right;
            if (!edgeRow && !edgeColumn) continue;
            const bool tower = (edgeRow && edgeColumn) || (edgeRow && (c - left) % 7 == 0) ||
                               (edgeColumn && (r - top) % 9 == 0);
            grid.Overlay(r, c) = tower ? towerTile : wallTile;
        }
}

// A town of streets and blocks: offices in the middle, houses around them, gardens between.
void LayTown(Grid& grid, std::uint64_t seed) {
    constexpr int top = 520, bottom = 700;
    constexpr int streets[] = {3, 10, 16, 23, 29};
    for (int r = top - 1; r <= bottom + 1; ++r)
        for (int c = 1; c < stageColumns - 1; ++c) grid.LockCell(r, c, grass);
    for (int r = top; r <= bottom; ++r) {
        for (int c : streets) LayRoad(grid, r, c);
        if ((r - top) % 8 == 0)
            for (int c = streets[0]; c <= streets[4]; ++c) LayRoad(grid, r, c);
    }
    for (int r = top; r <= bottom; ++r)
        for (int c = streets[0] + 1; c < streets[4]; ++c) {
            if (grid.IsRoad(r, c)) continue;
            const double chance = HashUnit(r, c, seed + 60);
            const double fromCentre = std::hypot((r - 610) / 90.0, (c - 16) / 13.0);
            if (chance < 0.1 + 0.25 * fromCentre) continue;  // gardens, more of them further out
            grid.Overlay(r, c) = chance > 0.35 + 0.6 * fromCentre ? officeTile : housesTile;
        }
}

void LayFortress(Grid& grid) {
    constexpr int top = 160, bottom = 222, left = 5, right = 27;
    // Sand along the walls inside and out, a moat two corners out, and sand beyond it.
    for (int i = top - 4; i <= bottom + 5; ++i)
        for (int j = left - 4; j <= right + 5; ++j) {
            const int outside = std::max({top - i, i - (bottom + 1), left - j, j - (right + 1), 0});
            const int inside = std::min({i - top, bottom + 1 - i, j - left, right + 1 - j});
            if (outside == 0 && inside > 1) continue;
            grid.Lock(i, j, outside == 2 || outside == 3 ? water : sand);
        }
    LayWalls(grid, top, bottom, left, right);
    // The keep: halls around a sand yard.
    LayWalls(grid, 178, 196, 11, 21);
    for (int r = 179; r < 196; ++r)
        for (int c = 12; c < 21; ++c) {
            grid.LockCell(r, c, sand);
            const bool hall = r < 182 || c < 14 || c > 18;
            if (hall) grid.Overlay(r, c) = (r + c) % 6 == 0 ? housesTile : officeTile;
        }
    for (int r : {166, 167, 206, 207, 214})
        for (int c : {8, 9, 10, 22, 23, 24}) grid.Overlay(r, c) = housesTile;
    LayRoadPath(grid, 196, 16, 231, 16);
    LayRoadPath(grid, 202, 8, 202, 24);
}

// From the shore through the forest, along the valley's edge, over the river, through the town
// to the fortress gate.
void LayMainRoad(Grid& grid) {
    LayRoadPath(grid, 1660, 22, 1420, 22);
    LayRoadPath(grid, 1420, 22, 1420, 10);
    LayRoadPath(grid, 1420, 10, 1250, 10);
    LayRoadPath(grid, 1250, 10, 1250, 30);
    LayRoadPath(grid, 1250, 30, 840, 30);
    LayRoadPath(grid, 840, 30, 840, 16);
    LayRoadPath(grid, 840, 16, 231, 16);
}

// Settles the roads' shapes from their neighbours.
void ShapeRoads(Grid& grid) {
    for (int r = 0; r < stageRows; ++r)
        for (int c = 0; c < stageColumns; ++c) {
            if (!grid.IsRoad(r, c)) continue;
            const int sides =
                (grid.IsRoad(r - 1, c) ? north : 0) | (grid.IsRoad(r + 1, c) ? south : 0) |
                (grid.IsRoad(r, c + 1) ? east : 0) | (grid.IsRoad(r, c - 1) ? west : 0);
            grid.Overlay(r, c) = RoadTile(sides);
        }
}

// Makes neighbouring corners differ by at most one level, keeping every locked corner: first
// the rest is pulled into reach of the locks, then every corner is lowered to at most one above
// its lowest neighbour (a distance transform in two sweeps).
void Settle(Grid& grid) {
    constexpr int far = 1 << 20;
    std::vector<int> low(grid.level.size(), -far), high(grid.level.size(), far);
    for (std::size_t k = 0; k < grid.level.size(); ++k)
        if (grid.lock[k] != unlocked) low[k] = high[k] = grid.lock[k];
    auto sweep = [](auto&& visit) {
        for (int i = 0; i < cornerRows; ++i)
            for (int j = 0; j < cornerColumns; ++j) visit(i, j, -1);
        for (int i = cornerRows - 1; i >= 0; --i)
            for (int j = cornerColumns - 1; j >= 0; --j) visit(i, j, 1);
    };
    auto neighbours = [](int i, int j, int direction, auto&& use) {
        const int offsets[4][2] = {{direction, -1}, {direction, 0}, {direction, 1}, {0, direction}};
        for (const auto& o : offsets) {
            const int ni = i + o[0], nj = j + o[1];
            if (ni >= 0 && nj >= 0 && ni < cornerRows && nj < cornerColumns)
                use(ni * cornerColumns + nj);
        }
    };
    sweep([&](int i, int j, int direction) {
        const int k = i * cornerColumns + j;
        neighbours(i, j, direction, [&](int n) {
            low[k] = std::max(low[k], low[n] - 1);
            high[k] = std::min(high[k], high[n] + 1);
        });
    });
    for (std::size_t k = 0; k < grid.level.size(); ++k)
        grid.level[k] = std::clamp(grid.level[k], low[k], high[k]);
    sweep([&](int i, int j, int direction) {
        const int k = i * cornerColumns + j;
        neighbours(i, j, direction,
                   [&](int n) { grid.level[k] = std::min(grid.level[k], grid.level[n] + 1); });
    });
}

// Two upper corners diagonally opposite have no tile of their own: lower one of them (if no lock
// forbids it) and settle again, until none is left.
void RemoveSaddles(Grid& grid) {
    for (int pass = 0; pass < 64; ++pass) {
        bool changed = false;
        for (int r = 0; r < stageRows; ++r)
            for (int c = 0; c < stageColumns; ++c) {
                int& tl = grid.Level(r, c);
                int& tr = grid.Level(r, c + 1);
                int& bl = grid.Level(r + 1, c);
                int& br = grid.Level(r + 1, c + 1);
                const bool saddle = (tl == br && tr == bl && tl != tr);
                if (!saddle) continue;
                int& upperA = tl > tr ? tl : tr;
                int& upperB = tl > tr ? br : bl;
                const int kA = tl > tr ? r * cornerColumns + c : r * cornerColumns + c + 1;
                const int kB =
                    tl > tr ? (r + 1) * cornerColumns + c + 1 : (r + 1) * cornerColumns + c;
                if (grid.lock[kA] == unlocked) {
                    --upperA;
                    changed = true;
                } else if (grid.lock[kB] == unlocked) {
                    --upperB;
                    changed = true;
                }
            }
        if (!changed) return;
        Settle(grid);
    }
}

}  // namespace

StageMap BuildStage(std::uint64_t seed) {
    Grid grid;
    const Landscape landscape(seed);
    LayGround(grid, landscape);
    LayTown(grid, seed);
    LayFortress(grid);
    LayMainRoad(grid);
    ShapeRoads(grid);
    Settle(grid);
    RemoveSaddles(grid);

    StageMap stage(stageRows);
    for (int r = 0; r < stageRows; ++r)
        for (int c = 0; c < stageColumns; ++c) {
            const int overlay = grid.Overlay(r, c);
            stage[r][c] = static_cast<std::uint8_t>(
                overlay != noOverlay ? overlay
                                     : GroundTile(grid.Level(r, c), grid.Level(r, c + 1),
                                                  grid.Level(r + 1, c), grid.Level(r + 1, c + 1)));
        }
    return stage;
}

std::string StageCsv(const StageMap& stage) {
    std::string text;
    for (const auto& row : stage) {
        for (int c = 0; c < stageColumns; ++c) {
            if (c > 0) text += ',';
            text += std::to_string(row[c]);
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace content
