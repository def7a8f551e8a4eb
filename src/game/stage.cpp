#include "game/stage.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "combat/playfield.h"
#include "gfx/assets.h"
#include "gfx/picture.h"
#include "host/conversions.h"
#include "host/numeric_input.h"
#include "platform/raster/raster.h"
#include "platform/system/files.h"

namespace {

constexpr std::string_view stageFile = "AREA1.csv";
constexpr std::size_t maxCellLength = 255;
// Longer than every map row filled with cells of the longest text the reader looks at, a file is
// no stage, and is not read.
constexpr std::uintmax_t maxStageFileBytes =
    std::uintmax_t{stageMapRows} * (stageMapColumns * (maxCellLength + 1) + 1);
constexpr int maxScrollStep = 32767;
constexpr int openingRows = 30;
constexpr int shortStageFillTile = 20;

// Fills stageMap from the file's bytes and returns the number of map rows, that is of CRs, up to
// the rows stageMap holds. The end of the data, like a 0 byte, ends the reading; the text after the
// last CR lands in the row after the stage.
int ParseStage(std::string_view data) {
    const std::size_t cellCount = stageMap.size();
    std::size_t pos = 0;
    int row = 0;
    int col = 0;
    for (;;) {
        const std::size_t start = pos;
        while (pos < data.size() && data[pos] != ',' && data[pos] != '\r' && data[pos] != '\0') {
            ++pos;
        }
        const std::string_view cell = data.substr(start, std::min(pos - start, maxCellLength));
        const bool atEnd = pos >= data.size() || data[pos] == '\0';
        const bool atLineEnd = !atEnd && data[pos] == '\r';

        const std::size_t index = static_cast<std::size_t>(row) * stageMapColumns + col;
        if (index < cellCount) stageMap[index] = ToUint16(ParseNumber(cell));
        if (atEnd) return row;

        ++col;
        // Past the comma, or past the CR and the byte after it (never past the data).
        pos = std::min(pos + (atLineEnd ? 2 : 1), data.size());
        if (atLineEnd) {
            col = 0;
            if (++row == stageMapRows) return row;
        }
    }
}

}  // namespace

void LoadStageMap() {
    stageMap.fill(0);
    const int rows = ParseStage(
        platform::ReadWholeFile(platform::ResolvePath(stageFile), maxStageFileBytes).value_or(""));
    stageLastRow = static_cast<std::int16_t>(rows > 0 ? rows - 1 : 0);
}

void ApplyStartSection(std::int16_t startSection) {
    if (startSection >= 1 && startSection <= 5) {
        const int firstRow = (6 - startSection) * 400 - 1;
        if (firstRow < stageLastRow) stageLastRow = static_cast<std::int16_t>(firstRow);
    }
    if (rowSubSteps > 0 && stageLastRow * rowSubSteps > maxScrollStep) {
        stageLastRow = static_cast<std::int16_t>(maxScrollStep / rowSubSteps);
    }
}

void FillOpeningBackdrop() {
    // A stage too short to fill the screen opens on plain ground and starts at its last row.
    const bool shortStage = scrollStart + 31 * rowSubSteps >= stageLastRow * rowSubSteps;
    if (shortStage) scrollStart = static_cast<std::int16_t>(stageLastRow * rowSubSteps);
    const int firstRow = FloorToInt(static_cast<double>(scrollStart) / rowSubSteps);

    for (int r = 0; r < openingRows; ++r) {
        for (int c = 0; c < drawnMapColumns; ++c) {
            const int tile = shortStage ? shortStageFillTile
                                        : stageMap[(firstRow + r) * stageMapColumns + c] & 0xFF;
            // Tile numbers past the last tile draw nothing, like a tile that did not load.
            if (tile >= static_cast<int>(tileImages.size())) continue;
            tileImages[tile].DrawTo(c * tileSize, r * tileSize, Canvas::ownSize, Canvas::ownSize,
                                    platform::srcCopy, frameCanvas);
        }
    }
}
