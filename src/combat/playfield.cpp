/*
 * Storage for the map and scroll state, and the test for a map row falling due.
 */
#include "combat/playfield.h"

std::array<std::uint16_t, stageMapRows * stageMapColumns> stageMap{};
std::int16_t stageLastRow = 0;
std::int16_t scrollStart = 0;
std::int16_t scrollStep = 0;
std::int16_t mapRow = 0;

std::int16_t dotMove = 0;
std::int16_t rowSubSteps = 0;
double framePeriodMs = 0;

int EnteringMapRow(std::int16_t step, std::int16_t row) {
    // With rowSubSteps 8, row 3 enters only at step 24.
    return step == row * rowSubSteps ? row : -1;
}
