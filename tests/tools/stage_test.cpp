// The stage's rules: the file's shape, and ground that joins without seams.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "content/stage.h"
#include "content/tiles.h"

namespace {

using content::CornerLevels;

TEST(Stage, FileHasTwoThousandLinesOfThirtyThreeTileNumbersEndingInCrLf) {
    const std::string csv = content::StageCsv(content::BuildStage(content::stageSeed));
    int lines = 0;
    std::size_t start = 0;
    while (start < csv.size()) {
        const auto end = csv.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "line " << lines << " has no CR LF";
        const std::string line = csv.substr(start, end - start);
        ASSERT_EQ(line.find('\n'), std::string::npos);
        std::istringstream cells(line);
        std::string cell;
        int count = 0;
        while (std::getline(cells, cell, ',')) {
            const int tile = std::stoi(cell);
            ASSERT_TRUE(tile >= 0 && tile < content::tileCount) << "line " << lines;
            ++count;
        }
        ASSERT_EQ(count, content::stageColumns) << "line " << lines;
        ++lines;
        start = end + 2;
    }
    EXPECT_EQ(lines, content::stageRows);
}

// Neighbouring ground tiles agree on the levels of the corners they share, so every edge of sea,
// sand, grass or forest runs on from one tile into the next.
TEST(Stage, GroundTilesAgreeOnSharedCorners) {
    const content::StageMap stage = content::BuildStage(content::stageSeed);
    for (int r = 0; r < content::stageRows; ++r)
        for (int c = 0; c < content::stageColumns; ++c) {
            const auto here = CornerLevels(stage[r][c]);
            if (!here) continue;
            if (c + 1 < content::stageColumns)
                if (const auto right = CornerLevels(stage[r][c + 1])) {
                    ASSERT_EQ((*here)[1], (*right)[0]) << "row " << r << " column " << c;
                    ASSERT_EQ((*here)[3], (*right)[2]) << "row " << r << " column " << c;
                }
            if (r + 1 < content::stageRows)
                if (const auto below = CornerLevels(stage[r + 1][c])) {
                    ASSERT_EQ((*here)[2], (*below)[0]) << "row " << r << " column " << c;
                    ASSERT_EQ((*here)[3], (*below)[1]) << "row " << r << " column " << c;
                }
        }
}

// The stage ends (row 0) and starts again (its last row) over open sea, so a new pass follows
// on without a visible join.
TEST(Stage, BothEndsAreOpenSea) {
    const content::StageMap stage = content::BuildStage(content::stageSeed);
    for (int r : {0, 1, 29, content::stageRows - 30, content::stageRows - 1})
        for (int c = 0; c < content::stageColumns; ++c)
            ASSERT_EQ(stage[r][c], content::waterTile) << "row " << r << " column " << c;
}

TEST(Tiles, EveryGroundTileMapsBackToItsCorners) {
    int groundTiles = 0;
    for (int tile = 0; tile < content::tileCount; ++tile) {
        const auto corners = CornerLevels(tile);
        if (!corners) continue;
        ++groundTiles;
        EXPECT_EQ(content::GroundTile((*corners)[0], (*corners)[1], (*corners)[2], (*corners)[3]),
                  tile);
    }
    EXPECT_EQ(groundTiles, 4 + 3 * 12);
    EXPECT_EQ(CornerLevels(content::grassTile), (std::array<int, 4>{2, 2, 2, 2}));
}

}  // namespace
