/*
 * Checks how ResolvePath turns a path spelled with backslashes and any letter case into the name
 * found on disk. Each test first creates real files under relative names, then compares the
 * answers as strings.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

using platform::ResolvePath;
using testing_support::TempWorkDir;
using testing_support::WriteFile;

TEST(ResolvePath, BackslashesAndLetterCase) {
    TempWorkDir dir;
    std::filesystem::create_directories("bmp/msk");
    WriteFile("bmp/chr25-5.bmp", "x");
    WriteFile("AREA1.csv", "x");
    std::filesystem::create_directories("Sound");

    const struct {
        const char* asked;
        const char* resolved;
    } cases[] = {
        {"bmp\\chr25-5.BMP", "bmp/chr25-5.bmp"},  // the loading picture's spelling
        {"BMP\\CHR25-5.bmp", "bmp/chr25-5.bmp"},  // every part matched
        {"area1.csv", "AREA1.csv"},
        {"bmp\\msk\\chr01-1-ms.bmp", "bmp/msk/chr01-1-ms.bmp"},  // missing file: as spelled
        {"sound\\shooting.mid", "Sound/shooting.mid"},
        {"bm2\\01.bmp", "bm2/01.bmp"},  // missing folder and all below it
        {"bmp/chr25-5.bmp", "bmp/chr25-5.bmp"},
        {"bmp\\\\chr25-5.bmp", "bmp/chr25-5.bmp"},
    };
    // Parts are matched from the left, and what has no match stays as asked: Sound is corrected
    // although shooting.mid does not exist.
    for (const auto& c : cases) EXPECT_EQ(ResolvePath(c.asked), c.resolved) << c.asked;
}

TEST(ResolvePath, ExactSpellingWinsOverOtherCases) {
    TempWorkDir dir;
    WriteFile("Setup.txt", "a");
    // Needs a file system that tells letter case apart, or this would overwrite Setup.txt. Capital
    // S sorts before small s, hence the answer for SETUP.TXT.
    WriteFile("setup.txt", "b");
    EXPECT_EQ(ResolvePath("setup.txt"), "setup.txt");
    EXPECT_EQ(ResolvePath("Setup.txt"), "Setup.txt");
    EXPECT_EQ(ResolvePath("SETUP.TXT"), "Setup.txt");  // the first by name
}

}  // namespace
