// The stage map, the scroll state and the speed settings. The game flow fills them at start-up
// and counts the scroll down every frame; shots, bomb and rendering read them. Game thread only.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int stageMapRows = 7001;
inline constexpr int stageMapColumns = 33;  // column 32 is stored, never drawn
inline constexpr int drawnMapColumns = 32;
inline constexpr int tileSize = 16;

// Cell (r, c) is element r * stageMapColumns + c; the low 8 bits are the tile number.
extern std::array<std::uint16_t, stageMapRows * stageMapColumns> stageMap;
extern std::int16_t stageLastRow;
extern std::int16_t scrollStart;
extern std::int16_t scrollStep;
extern std::int16_t mapRow;

extern std::int16_t dotMove;      // pixels per frame: 1, 2, 4, 8 or 16 once settled
extern std::int16_t rowSubSteps;  // frames per 16-pixel map row
extern double framePeriodMs;

// The row rule: the map row that enters at the top of the frame at this step, or -1 when none does
// (a row enters on the first step of each map row).
int EnteringMapRow(std::int16_t step, std::int16_t row);
