// The stage: AREA1.csv read into stageMap, the section of it that is played, and the landscape
// the first frame opens on. Called once each by the start-up, on the game thread.
#pragma once

#include <cstdint>

// Reads AREA1.csv from the working directory: one map row per CR-ended line, cells separated by
// commas, the low 16 bits of each cell's number stored. Sets stageLastRow; a missing file, or one
// without a single CR, is a stage of one row, so that the main loop still runs frames.
void LoadStageMap();

// Section 1..5 starts the stage at row (6 - section) * 400 - 1 when it has that many rows; any
// other section plays the whole stage. Needs rowSubSteps settled: a stage whose length in frames
// would not fit the 16-bit scroll counter is shortened to the longest one that does.
void ApplyStartSection(std::int16_t startSection);

// Draws the 30 x 32 opening tiles into frameCanvas: map rows 0..29, or all tile 20 for a stage of
// at most 32 rows, whose first pass then already starts at its last row (sets scrollStart).
void FillOpeningBackdrop();
