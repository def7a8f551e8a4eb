// The committed data/ folder and icon pixels are exactly what the content tool writes today.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "content/content.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;

// Every file under root by its relative path, leaving out bmp/msk, which the game fills.
std::map<std::string, std::string> FilesUnder(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        // Relative names with forward slashes make the keys of two different roots comparable.
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        // This also leaves out the .gitkeep that WriteContent puts there, so the data test below
        // checks separately that the folder exists.
        if (relative.starts_with("bmp/msk/")) continue;
        files[relative] = ReadFile(entry.path());
    }
    return files;
}

TEST(Regenerate, DataFolderMatchesTheToolByteForByte) {
    // Declared first, so the fresh data folder lasts until the comparisons are done.
    testing_support::TempWorkDir work;
    // WriteContent returns the paths it could not write; an empty list means success.
    ASSERT_TRUE(content::WriteContent(work.Path() / "data").empty());
    const auto fresh = FilesUnder(work.Path() / "data");
    const auto committed = FilesUnder(fs::path(VANTORBEL_SOURCE_DIR) / "data");

    for (const auto& [path, bytes] : fresh) {
        const auto found = committed.find(path);
        if (found == committed.end()) {
            ADD_FAILURE() << path << " is missing from data/";
        } else {
            // Compared inside EXPECT_TRUE so that a mismatch prints the path and not two binary
            // files.
            EXPECT_TRUE(found->second == bytes) << path << " differs from what the tool writes";
        }
    }
    // The loop above finds missing and changed files; this one finds committed files that the tool
    // no longer writes.
    for (const auto& entry : committed)
        EXPECT_TRUE(fresh.contains(entry.first))
            << entry.first << " in data/ is not made by the tool";
    EXPECT_TRUE(fs::is_directory(fs::path(VANTORBEL_SOURCE_DIR) / "data/bmp/msk"));
}

TEST(Regenerate, IconPixelsMatchTheTool) {
    // A missing icon file reads as an empty string and so fails too, as IconInclude always returns
    // at least its heading lines.
    EXPECT_EQ(ReadFile(fs::path(VANTORBEL_SOURCE_DIR) / "src/game/icon_pixels.inc"),
              content::IconInclude());
}

}  // namespace
