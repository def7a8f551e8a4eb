// The catalogue's names against the game's own data: a slip in a name template loses a picture
// without a word, as a missing file only leaves its entry empty.
#include "gfx/asset_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "gfx/assets.h"

namespace {

const std::filesystem::path data = std::filesystem::path(VANTORBEL_SOURCE_DIR) / "data";

// A path as the game spells it, in the data folder.
std::filesystem::path InData(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return data / path;
}

TEST(AssetCatalogue, EveryTileAndDigitItNamesIsInTheData) {
    for (int tile = 0; tile < tileCount; ++tile)
        EXPECT_TRUE(std::filesystem::is_regular_file(InData(TilePath(tile)))) << TilePath(tile);
    for (int digit = 0; digit < digitCount; ++digit) {
        for (const std::string& path : {DigitPath(digit), DigitMaskPath(digit)})
            EXPECT_TRUE(std::filesystem::is_regular_file(InData(path))) << path;
    }
}

// Sprites are there for some types and frames only; each there is one the catalogue names, and
// the folder its mask is written to on first start is there too.
TEST(AssetCatalogue, EverySpriteInTheDataIsOneItNames) {
    std::set<std::filesystem::path> named;
    for (int type = 1; type < spriteRows; ++type) {
        for (int frame = 1; frame < spriteColumns; ++frame) {
            named.insert(InData(SpritePath(type, frame)));
            const std::filesystem::path mask = InData(SpriteMaskPath(type, frame));
            EXPECT_TRUE(std::filesystem::is_directory(mask.parent_path())) << mask;
        }
    }
    int sprites = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data / "bmp")) {
        if (entry.path().filename().string().rfind("chr", 0) != 0) continue;
        ++sprites;
        EXPECT_EQ(named.count(entry.path()), 1u) << entry.path();
    }
    EXPECT_GT(sprites, 0);
}

}  // namespace
