#include "gfx/asset_catalogue.h"

#include <gtest/gtest.h>

TEST(AssetCatalogue, FileNamesFromTheTemplates) {
    struct Case {
        std::string path;
        const char* expected;
    };
    const Case cases[] = {
        {SpritePath(1, 1), "bmp\\chr01-1.bmp"},
        {SpritePath(7, 2), "bmp\\chr07-2.bmp"},
        {SpritePath(31, 5), "bmp\\chr31-5.bmp"},
        {SpriteMaskPath(1, 1), "bmp\\msk\\chr01-1-ms.bmp"},
        {SpriteMaskPath(7, 2), "bmp\\msk\\chr07-2-ms.bmp"},
        {SpriteMaskPath(31, 5), "bmp\\msk\\chr31-5-ms.bmp"},
        {TilePath(0), "bm2\\00.bmp"},
        {TilePath(5), "bm2\\05.bmp"},
        {TilePath(50), "bm2\\50.bmp"},
        {DigitPath(0), "bmp\\0.bmp"},
        {DigitPath(9), "bmp\\9.bmp"},
        {DigitMaskPath(0), "bmp\\m0.bmp"},
        {DigitMaskPath(9), "bmp\\m9.bmp"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.path, c.expected);
}
