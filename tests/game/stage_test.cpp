/*
 * Writes stage files, loads them with LoadStageMap and checks the cells in stageMap and the last
 * row in stageLastRow. ApplyStartSection then shortens stageLastRow and also goes by rowSubSteps,
 * so both must be set before it is called. The last test needs no file: it counts scroll steps
 * down to 0, as a stage is played from its last row to its first, and notes when EnteringMapRow
 * reports a row.
 */
#include "game/stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/playfield.h"
#include "host/conversions.h"
#include "support/test_support.h"

using testing_support::TempWorkDir;
using testing_support::WriteFile;

namespace {

// The map is one flat array, row after row. The value comes back with all 16 bits.
std::uint16_t Cell(int row, int col) {
    return stageMap[row * stageMapColumns + col];
}

// Lines of `cells` numbers each, cell (r, c) holding (r * 7 + c) % 51, every line ended by CR LF.
std::string Stage(int lines, int cells = stageMapColumns) {
    std::string text;
    for (int r = 0; r < lines; ++r) {
        for (int c = 0; c < cells; ++c) {
            if (c > 0) text += ',';
            text += std::to_string((r * 7 + c) % 51);
        }
        text += "\r\n";
    }
    return text;
}

class StageMapTest : public ::testing::Test {
  protected:
    void Load(const std::string& bytes) {
        WriteFile("AREA1.csv", bytes);
        LoadStageMap();
    }
    TempWorkDir dir;
};

}  // namespace

TEST_F(StageMapTest, FullStageAndItsSections) {
    Load(Stage(2000));
    ASSERT_EQ(stageLastRow, 1999);
    EXPECT_EQ(Cell(0, 0), 0);
    EXPECT_EQ(Cell(1999, 32), (1999 * 7 + 32) % 51);  // the 33rd number is stored too
    EXPECT_EQ(Cell(2000, 0), 0);

    struct Case {
        std::int16_t section;
        std::int16_t lastRow;
    };
    // Each section starts 400 rows further on: section 2 at 1999 - 400 = 1599, section 5 at 1999 -
    // 1600 = 399. Numbers outside 1 to 5 leave the whole stage.
    const Case cases[] = {{1, 1999}, {2, 1599}, {3, 1199}, {4, 799},
                          {5, 399},  {0, 1999}, {6, 1999}, {-1, 1999}};
    rowSubSteps = 2;
    for (const Case& c : cases) {
        // The call below overwrites stageLastRow, so each case needs the full length again.
        stageLastRow = 1999;
        ApplyStartSection(c.section);
        EXPECT_EQ(stageLastRow, c.lastRow) << "section " << c.section;
    }
}

TEST_F(StageMapTest, ShortStageIsNotCutBySections) {
    Load(Stage(20));
    EXPECT_EQ(stageLastRow, 19);
    rowSubSteps = 16;
    // Section 5 would begin at row 399, which this stage does not have, so its own last row stays.
    ApplyStartSection(5);
    EXPECT_EQ(stageLastRow, 19);
}

TEST_F(StageMapTest, CellsKeepTheirLow16BitsOfTheTruncatedNumber) {
    Load("300,256,261,4.9,-1,70000,&H10,abc,,7\r\n");
    // -1 becomes 65535 and 70000 becomes 70000 - 65536 = 4464. &H10 is read as hexadecimal, and a
    // word or an empty cell counts as 0.
    const std::uint16_t expected[] = {300, 256, 261, 4, 65535, 4464, 16, 0, 0, 7};
    for (int c = 0; c < 10; ++c) EXPECT_EQ(Cell(0, c), expected[c]) << "column " << c;
    // The low byte alone: 300 - 256 = 44, 256 gives 0 and 261 gives 5.
    const int tiles[] = {44, 0, 5, 4};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Cell(0, c) & 0xFF, tiles[c]);
}

TEST_F(StageMapTest, LongLineRunsOnIntoTheNextRow) {
    // A row has 33 cells, so cells 33 to 39 of the first line land in columns 0 to 6 of row 1. The
    // second line then overwrites the first five.
    Load(Stage(1, 40) + "9,9,9,9,9\r\n");
    EXPECT_EQ(stageLastRow, 1);
    EXPECT_EQ(Cell(0, 32), 32);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(Cell(1, c), 9);
    EXPECT_EQ(Cell(1, 5), 38);  // cells 38 and 39 of the first line stay where the second ends
    EXPECT_EQ(Cell(1, 6), 39);
    EXPECT_EQ(Cell(1, 7), 0);
}

TEST_F(StageMapTest, LineEnds) {
    struct Case {
        const char* name;
        // A std::string and not a char pointer, as one case has a 0 byte in the middle.
        std::string bytes;
        std::int16_t lastRow;
        std::uint16_t row0[2], row1[2], row2[2];
    };
    // In these cases the last row is the number of CRs less one, but at least 0. The byte after a
    // CR is dropped whatever it is, so "\r34,5" starts its row with 4.
    const Case cases[] = {
        {"last line without CR LF is outside", "1,2\r\n3,4", 0, {1, 2}, {3, 4}, {0, 0}},
        {"lone CR skips the next byte", "1,2\r34,5\r67\r\n", 2, {1, 2}, {4, 5}, {7, 0}},
        {"CR as the last byte", "1,2\r", 0, {1, 2}, {0, 0}, {0, 0}},
        {"CR LF as the last bytes", "1,2\r\n", 0, {1, 2}, {0, 0}, {0, 0}},
        {"0 byte ends the data",
         std::string("1\r\n2\r\n\0"
                     "3\r\n",
                     9),
         1,
         {1, 0},
         {2, 0},
         {0, 0}},
        // No CR at all: one row, so that the game still runs frames.
        {"LF lines only", "1,2\n3,4\n", 0, {1, 2}, {0, 0}, {0, 0}},
        {"empty file", "", 0, {0, 0}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        // Each load has to clear the map first, or the {0, 0} rows would show cells of the case
        // before.
        Load(c.bytes);
        EXPECT_EQ(stageLastRow, c.lastRow) << c.name;
        for (int col = 0; col < 2; ++col) {
            EXPECT_EQ(Cell(0, col), c.row0[col]) << c.name;
            EXPECT_EQ(Cell(1, col), c.row1[col]) << c.name;
            EXPECT_EQ(Cell(2, col), c.row2[col]) << c.name;
        }
    }
}

TEST_F(StageMapTest, MissingFileIsOneRowStage) {
    // A leftover value, to show that the map is cleared even when there is no file.
    stageMap[0] = 5;
    LoadStageMap();
    EXPECT_EQ(stageLastRow, 0);
    EXPECT_EQ(Cell(0, 0), 0);
}

TEST_F(StageMapTest, LinesBeyondTheMapAreIgnored) {
    Load(Stage(7000) + "1,2\r\n" + Stage(50));
    EXPECT_EQ(stageLastRow, stageMapRows - 1);
    EXPECT_EQ(Cell(7000, 0), 1);
    EXPECT_EQ(Cell(7000, 1), 2);
    EXPECT_EQ(Cell(6999, 0), (6999 * 7) % 51);
}

TEST_F(StageMapTest, OverlongCellIsCutAt255Bytes) {
    Load(std::string(254, '0') + "12,3\r\n");
    // 254 zeros and the 1 make 255 bytes. The 2 is dropped and does not run into the next cell.
    EXPECT_EQ(Cell(0, 0), 1);
    EXPECT_EQ(Cell(0, 1), 3);
}

TEST_F(StageMapTest, StageLengthFitsTheScrollCounter) {
    struct Case {
        std::int16_t rowSubSteps;
        std::int16_t lastRow;
    };
    // The step counter has 16 bits, so the last row is at most 32767 / 16 = 2047 or 32767 / 8 =
    // 4095. At 4 sub-steps 6999 * 4 = 27996 fits, and nothing is cut.
    const Case cases[] = {{16, 2047}, {8, 4095}, {4, 6999}, {2, 6999}, {1, 6999}};
    Load(Stage(7000));
    for (const Case& c : cases) {
        stageLastRow = 6999;
        rowSubSteps = c.rowSubSteps;
        ApplyStartSection(0);
        EXPECT_EQ(stageLastRow, c.lastRow) << "rowSubSteps " << c.rowSubSteps;
        EXPECT_LE(stageLastRow * rowSubSteps, 32767);
    }
}

TEST(RowRule, EachRowEntersOnceOnItsFirstStep) {
    for (const std::int16_t subSteps : {16, 8, 4, 2, 1}) {
        rowSubSteps = subSteps;
        const std::int16_t lastRow = 5;
        std::vector<int> entered;
        for (int step = lastRow * subSteps; step >= 0; --step) {
            // With 16 sub-steps, steps 79 down to 64 all lie in row 4, but only 64 reports it as
            // entering. The others give a negative number.
            const std::int16_t row = static_cast<std::int16_t>(FloorToInt(double(step) / subSteps));
            const int entering = EnteringMapRow(static_cast<std::int16_t>(step), row);
            if (entering >= 0) {
                EXPECT_EQ(step % subSteps, 0) << "rowSubSteps " << subSteps;
                entered.push_back(entering);
            }
        }
        EXPECT_EQ(entered, (std::vector<int>{5, 4, 3, 2, 1, 0})) << "rowSubSteps " << subSteps;
    }
}
