// AREA1.csv of arbitrary bytes through the start-up's stage reader, then the start-section rule
// with each speed the game can settle on.
#include <cstddef>
#include <cstdint>

#include "combat/playfield.h"
#include "fuzz_support.h"
#include "game/stage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::EnterScratchDirectory();
    fuzz_support::WriteInput("AREA1.csv", data, size);

    LoadStageMap();
    // The main loop needs at least one row and reads no row beyond the map.
    if (stageLastRow < 0 || stageLastRow >= stageMapRows) __builtin_trap();

    const std::int16_t loadedLastRow = stageLastRow;
    for (const std::int16_t subSteps : {16, 8, 4, 2, 1}) {
        for (const std::int16_t section : {0, 1, 3, 5, 6}) {
            stageLastRow = loadedLastRow;
            rowSubSteps = subSteps;
            ApplyStartSection(section);
            // A pass starts its 16-bit frame counter at stageLastRow * rowSubSteps.
            if (stageLastRow < 0 || stageLastRow * subSteps > 32767) __builtin_trap();
        }
    }
    return 0;
}
