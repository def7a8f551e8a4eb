#include "platform/system/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::DataLayers;
using platform::ReadWholeFile;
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
    for (const auto& c : cases) EXPECT_EQ(ResolvePath(c.asked), c.resolved) << c.asked;
}

TEST(ResolvePath, ExactSpellingWinsOverOtherCases) {
    TempWorkDir dir;
    WriteFile("Setup.txt", "a");
    WriteFile("setup.txt", "b");
    EXPECT_EQ(ResolvePath("setup.txt"), "setup.txt");
    EXPECT_EQ(ResolvePath("Setup.txt"), "Setup.txt");
    EXPECT_EQ(ResolvePath("SETUP.TXT"), "Setup.txt");  // the first by name
}

// A player's folder over installed data, each in letter cases of its own, with entries of the
// player's that cannot be read.
class Layers : public ::testing::Test {
  protected:
    Layers()
        : player(dir.Path() / "player"),
          data(dir.Path() / "data"),
          layers({player, data}, [this](const std::string& line) { reports.push_back(line); }) {
        for (const char* file :
             {"bmp/chr01-1.bmp", "bmp/chr02-1.bmp", "bmp/chr03-1.bmp", "bmp/msk/chr01-1-ms.bmp",
              "bmp/msk/chr02-1-ms.bmp", "bmp/msk/chr03-1-ms.bmp", "bm2/05.bmp",
              "Sound/shooting.mid", "setup.txt"}) {
            WriteFile(data / file, "installed");
        }
        WriteFile(player / "BMP/CHR01-1.BMP", "player's");
        WriteFile(player / "setup.txt", "player's");
        WriteFile(player / "BMP/MSK/chr02-1-ms.bmp", "player's");
        fs::create_symlink(dir.Path() / "nowhere", player / "BMP/chr03-1.bmp");
        fs::create_directories(player / "bm2/05.bmp");
        WriteFile(player / "sound", "a file where a folder belongs");
    }

    TempWorkDir dir;
    fs::path player, data;
    std::vector<std::string> reports;
    DataLayers layers;
};

TEST_F(Layers, EachFileFromTheFirstLayerThatCanReadIt) {
    const struct {
        const char* asked;
        const char* found;  // under the temporary folder
        std::size_t layer;
        const char* report;  // the one line about the player's entry, or nothing
    } cases[] = {
        {"bmp\\chr01-1.bmp", "player/BMP/CHR01-1.BMP", 0, nullptr},  // any case in each layer
        {"SETUP.TXT", "player/setup.txt", 0, nullptr},
        {"bmp\\chr02-1.bmp", "data/bmp/chr02-1.bmp", 1, nullptr},
        {"bmp\\msk\\chr01-1-ms.bmp", "data/bmp/msk/chr01-1-ms.bmp", 1, nullptr},
        {"bmp\\msk\\chr02-1-ms.bmp", "player/BMP/MSK/chr02-1-ms.bmp", 0, nullptr},
        {"bmp\\chr03-1.bmp", "data/bmp/chr03-1.bmp", 1, "player/BMP/chr03-1.bmp: points nowhere"},
        {"bm2\\05.bmp", "data/bm2/05.bmp", 1, "player/bm2/05.bmp: not a file"},
        {"sound\\shooting.mid", "data/Sound/shooting.mid", 1, "player/sound: not a folder"},
        {"bm2\\06.bmp", "data/bm2/06.bmp", 1, nullptr},  // in no layer: the bottom one's place
    };
    for (const auto& c : cases) {
        reports.clear();
        for (int time = 0; time < 2; ++time) {  // reported the first time only
            const DataLayers::Found found = layers.Find(c.asked);
            EXPECT_EQ(found.path, dir.Path() / c.found) << c.asked;
            EXPECT_EQ(found.layer, c.layer) << c.asked;
        }
        if (c.report == nullptr) {
            EXPECT_TRUE(reports.empty()) << c.asked << ": " << reports.front();
        } else {
            ASSERT_EQ(reports.size(), 1u) << c.asked;
            EXPECT_NE(reports[0].find((dir.Path() / c.report).string()), std::string::npos)
                << reports[0];
        }
    }
}

// Each case is one line however often the game asks for what lies there, and the mask that cannot
// be read is neither written over nor served.
TEST_F(Layers, EntriesThePlayerCannotReadFallThroughWithOneLineEach) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    WriteFile(player / "bm2/07.bmp", "player's");
    WriteFile(data / "bm2/07.bmp", "installed");
    fs::permissions(player / "bm2/07.bmp", fs::perms::none);
    WriteFile(player / "BMP/MSK/chr01-1-ms.bmp", "player's");
    fs::permissions(player / "BMP/MSK/chr01-1-ms.bmp", fs::perms::none);
    WriteFile(player / "locked/a.bmp", "player's");
    WriteFile(data / "locked/a.bmp", "installed");
    WriteFile(data / "locked/b.bmp", "installed");
    fs::permissions(player / "locked", fs::perms::owner_read);

    EXPECT_EQ(layers.Find("bm2\\07.bmp").path, data / "bm2/07.bmp");
    EXPECT_FALSE(layers.FoundAtOrAbove("bmp\\msk\\chr01-1-ms.bmp", "bmp\\chr01-1.bmp"));
    EXPECT_FALSE(layers.ReadyToWrite("bmp\\msk\\chr01-1-ms.bmp"));
    EXPECT_EQ(layers.Find("locked\\a.bmp").path, data / "locked/a.bmp");
    EXPECT_EQ(layers.Find("locked\\b.bmp").path, data / "locked/b.bmp");
    fs::permissions(player / "locked", fs::perms::owner_all);
    EXPECT_EQ(ReadWholeFile(dir.Path() / "player/locked/a.bmp", 100), "player's");

    ASSERT_EQ(reports.size(), 3u);
    for (const char* entry :
         {"player/bm2/07.bmp", "player/BMP/MSK/chr01-1-ms.bmp", "player/locked"}) {
        const std::string named = (dir.Path() / entry).string() + ": Permission denied";
        EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                                [&](const std::string& line) {
                                    return line.find(named) != std::string::npos;
                                }),
                  1)
            << entry;
    }
}

// A link of the player's where a folder belongs is one line, though every file under it falls
// through and no mask can be kept there.
TEST_F(Layers, LinkToNothingWhereAFolderBelongsIsOneLine) {
    fs::create_symlink(dir.Path() / "nowhere", player / "bm2/gone");
    WriteFile(data / "bm2/gone/01.bmp", "installed");
    DataLayers linked({dir.Path() / "linked", data},
                      [this](const std::string& line) { reports.push_back(line); });
    fs::create_directories(dir.Path() / "linked");
    fs::create_symlink(dir.Path() / "nowhere", dir.Path() / "linked/bmp");

    EXPECT_EQ(layers.Find("bm2\\gone\\01.bmp").path, data / "bm2/gone/01.bmp");
    EXPECT_EQ(linked.Find("bmp\\chr01-1.bmp").path, data / "bmp/chr01-1.bmp");
    EXPECT_TRUE(linked.FoundAtOrAbove("bmp\\msk\\chr01-1-ms.bmp", "bmp\\chr01-1.bmp"));
    EXPECT_FALSE(linked.ReadyToWrite("bmp\\msk\\chr09-1-ms.bmp"));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "linked/bmp"));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("player/bm2/gone: points nowhere"), std::string::npos) << reports[0];
    EXPECT_NE(reports[1].find("linked/bmp: points nowhere"), std::string::npos) << reports[1];
}

// A mask serves a sprite only from the sprite's own layer or one above it.
TEST_F(Layers, MaskServesSpritesOfItsLayerAndBelow) {
    WriteFile(player / "BMP/chr04-1.bmp", "player's");
    WriteFile(player / "BMP/MSK/chr04-1-ms.bmp", "player's");
    const struct {
        const char* mask;
        const char* sprite;
        bool serves;
    } cases[] = {
        {"bmp\\msk\\chr04-1-ms.bmp", "bmp\\chr04-1.bmp", true},   // both the player's
        {"bmp\\msk\\chr02-1-ms.bmp", "bmp\\chr02-1.bmp", true},   // the player's, over installed
        {"bmp\\msk\\chr03-1-ms.bmp", "bmp\\chr03-1.bmp", true},   // both installed
        {"bmp\\msk\\chr01-1-ms.bmp", "bmp\\chr01-1.bmp", false},  // a sprite the player replaced
        {"bmp\\msk\\chr09-1-ms.bmp", "bmp\\chr02-1.bmp", true},   // none: loading finds nothing
        {"bmp\\msk\\chr09-1-ms.bmp", "bmp\\chr01-1.bmp", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(layers.FoundAtOrAbove(c.mask, c.sprite), c.serves) << c.mask << " " << c.sprite;
    }
}

TEST_F(Layers, MasksAreMadeInTheTopLayerOnly) {
    EXPECT_EQ(layers.WritePath("bmp\\msk\\chr01-1-ms.bmp"), player / "BMP/MSK/chr01-1-ms.bmp");
    EXPECT_TRUE(layers.ReadyToWrite("bmp\\msk\\chr01-1-ms.bmp"));
    EXPECT_TRUE(reports.empty());

    // The folders on the way are made as needed.
    DataLayers fresh({dir.Path() / "fresh", data}, [](const std::string&) {});
    EXPECT_EQ(fresh.WritePath("bmp\\msk\\chr01-1-ms.bmp"),
              dir.Path() / "fresh/bmp/msk/chr01-1-ms.bmp");
    EXPECT_TRUE(fresh.ReadyToWrite("bmp\\msk\\chr01-1-ms.bmp"));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "fresh/bmp/msk"));

    // Never through a link of the player's, which stays as it is.
    EXPECT_FALSE(layers.ReadyToWrite("bmp\\chr03-1.bmp"));
    EXPECT_TRUE(fs::is_symlink(player / "BMP/chr03-1.bmp"));
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(Layers, TopLayerThatCannotBeMadeIsReportedOnce) {
    WriteFile(dir.Path() / "cache", "a file where the folder belongs");
    DataLayers cached({dir.Path() / "cache/vantorbel", data},
                      [this](const std::string& line) { reports.push_back(line); });
    EXPECT_FALSE(cached.ReadyToWrite("bmp\\msk\\chr01-1-ms.bmp"));
    EXPECT_FALSE(cached.ReadyToWrite("bmp\\msk\\chr02-1-ms.bmp"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("cache/vantorbel/bmp/msk"), std::string::npos) << reports[0];
    EXPECT_EQ(cached.Find("bmp\\chr01-1.bmp").path, data / "bmp/chr01-1.bmp");
}

// One layer is the folder the game runs in, as it always was: nothing is looked at or made ahead of
// the read or the write itself.
TEST(DataLayers, OneLayerLooksAtNothingAhead) {
    TempWorkDir dir;
    std::vector<std::string> reports;
    DataLayers one({}, [&](const std::string& line) { reports.push_back(line); });
    WriteFile("bmp/chr01-1.bmp", "x");
    EXPECT_EQ(one.Find("BMP\\CHR01-1.BMP").path, "bmp/chr01-1.bmp");
    EXPECT_EQ(one.WritePath("bmp\\msk\\chr01-1-ms.bmp"), "bmp/msk/chr01-1-ms.bmp");
    EXPECT_TRUE(one.FoundAtOrAbove("bmp\\msk\\chr01-1-ms.bmp", "bmp\\chr01-1.bmp"));
    EXPECT_TRUE(one.ReadyToWrite("bmp\\msk\\chr01-1-ms.bmp"));
    EXPECT_FALSE(fs::exists("bmp/msk"));
    EXPECT_TRUE(reports.empty());
}

}  // namespace
