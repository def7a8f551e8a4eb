/*
 * Turns the pictures, sounds, tune and stage built elsewhere in the tool into the files of the
 * data folder, and the ship into source text for the icon. WriteContent carries on after a failure
 * and returns the relative paths that failed. The two section functions draw parts of the stage
 * into images instead of files. They build it from the same seed as WriteContent, so they show the
 * map that AREA1.csv holds.
 */
#include "content/content.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "content/music.h"
#include "content/sound.h"
#include "content/sprites.h"
#include "content/stage.h"
#include "content/tiles.h"
#include "gfx/bitmap_writer.h"
#include "platform/raster/raster.h"

namespace content {
namespace {

bool SaveFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings out errors while they can still be reported; a file that failed to open
    // also gives false.
    return static_cast<bool>(out.flush());
}

// For 0 to 99: 7 gives "07" and 42 gives "42".
std::string TwoDigits(int n) {
    return std::to_string(n / 10) + std::to_string(n % 10);
}

// The game's settings: the first value has no effect, the second 0 lets the game measure its
// speed, the third 0 plays the whole stage.
constexpr std::string_view setupText = "0,0,0\r\n";

}  // namespace

bool SaveBitmap(const Image& image, const std::filesystem::path& path) {
    platform::BitmapHandle bitmap = platform::CreateBitmap(image.width, image.height);
    if (bitmap == nullptr) return false;
    const auto context = platform::DeviceContext::OfBitmap(bitmap);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Image keeps red in the high byte, but SetPixel is given red and blue exchanged:
            // 0x102030 goes in as 0x302010.
            platform::SetPixel(context, x, y, platform::SwapRedBlue(image.At(x, y)));
        }
    // The writer takes the game's form of a path: relative, with backslashes.
    std::string gamePath = std::filesystem::proximate(path).string();
    // With /tmp/w as the working directory, /tmp/w/data/bmp/1.bmp becomes data\bmp\1.bmp.
    for (char& c : gamePath)
        if (c == '/') c = '\\';
    const int written = WriteBitmapFile(bitmap, gamePath, 24);
    // Deleted before the result is looked at, so a failed write does not leak the bitmap.
    platform::DeleteBitmap(bitmap);
    return written == 1;
}

std::vector<std::string> WriteContent(const std::filesystem::path& dataDir) {
    std::vector<std::string> failed;
    std::error_code error;
    // The error is not examined: a folder that could not be made shows up as failures of the files
    // meant for it.
    for (const char* folder : {"bmp/msk", "bm2", "sound"})
        std::filesystem::create_directories(dataDir / folder, error);

    auto image = [&](const std::string& relative, const Image& picture) {
        if (!SaveBitmap(picture, dataDir / relative)) failed.push_back(relative);
    };
    auto file = [&](const std::string& relative, const std::string& bytes) {
        if (!SaveFile(dataDir / relative, bytes)) failed.push_back(relative);
    };

    for (const NamedImage& sprite : SpriteImages()) image(sprite.path, sprite.image);
    for (const NamedImage& picture : SinglePictures()) image(picture.path, picture.image);
    const std::vector<Image> tiles = TileImages();
    for (int n = 0; n < tileCount; ++n) image("bm2/" + TwoDigits(n) + ".bmp", tiles[n]);

    // Git does not track empty folders, so this file keeps bmp/msk in the repository.
    file("bmp/msk/.gitkeep", "");
    file("sound/lazer01.wav", WaveFile(ShotSound()));
    file("sound/explo1~aw.wav", WaveFile(AirHitSound()));
    file("sound/explo1.wav", WaveFile(GroundBlastSound()));
    file("sound/get_3.wav", WaveFile(ExtraLifeSound()));
    file("sound/shooting.mid", TuneMidiFile());
    file("setup.txt", std::string(setupText));
    file("AREA1.csv", StageCsv(BuildStage(stageSeed)));
    return failed;
}

std::string IconInclude() {
    const Image ship = ShipSprite();
    std::ostringstream out;
    out << "// The ship sprite as the program's icon, 0xAARRGGBB; written by vantorbel-content.\n";
    // Eight values a row, as written, to the end of the file: the formatter would pack them.
    out << "// clang-format off\n";
    char value[16];
    for (int i = 0; i < ship.width * ship.height; ++i) {
        const std::uint32_t rgb = ship.pixels[i];
        // Black is the transparent colour and becomes 0x00000000; any other value gets full alpha,
        // so 0x102030 becomes 0xFF102030.
        std::snprintf(value, sizeof value, "0x%08X,", rgb == 0 ? 0u : 0xFF000000u | rgb);
        out << value << (i % 8 == 7 ? "\n" : " ");
    }
    return out.str();
}

Image SectionPreview(int section) {
    constexpr int viewRows = 29;
    const StageMap stage = BuildStage(stageSeed);
    const std::vector<Image> tiles = TileImages();
    // The row at the top of the view: where each section shows what it is made of.
    constexpr int tops[] = {1680, 1440, 1000, 600, 175};
    // Out-of-range sections are clamped: 0 shows section 1, from row 1680, and 9 shows section 5,
    // from row 175.
    const int top = tops[std::clamp(section, 1, 5) - 1];
    Image view(512, viewRows * tileSize);
    for (int r = 0; r < viewRows; ++r)
        for (int c = 0; c < 32; ++c)
            Overlay(view, tiles[stage[top + r][c]], c * tileSize, r * tileSize);
    std::vector<NamedImage> sprites = SpriteImages();
    // Returns a reference into sprites, which must stay unchanged while it is used. An unknown
    // path falls back to the first sprite.
    auto sprite = [&sprites](const std::string& path) -> const Image& {
        for (const NamedImage& s : sprites)
            if (s.path == path) return s.image;
        return sprites.front().image;
    };
    // Sprites go on after the tiles, or the ground would cover them. The sight stands 150 pixels
    // above the ship, 386 - 236, in the same column.
    Overlay(view, sprite(SpritePath(shipType, shipFrame)), 238, 386);
    Overlay(view, sprite(SpritePath(shipType, sightFrame)), 238, 236);
    Overlay(view, sprite(SpritePath(shotType, 1)), 238, 300);
    Overlay(view, sprite(SpritePath(shotType, 1)), 238, 180);
    Overlay(view, sprite(SpritePath(shotType, 2)), 110, 330);
    Overlay(view, sprite(SpritePath(shotType, 3)), 110, 280);
    Overlay(view, sprite(SpritePath(shotType, 4)), 110, 230);
    Overlay(view, sprite(SpritePath(shipType, dropMarkerFrame)), 110, 190);
    Overlay(view, sprite(SpritePath(shotBlastType, 1)), 380, 120);
    Overlay(view, sprite(SpritePath(groundBlastType, 1)), 360, 300);
    return view;
}

Image SectionImage(int section) {
    const StageMap stage = BuildStage(stageSeed);
    const std::vector<Image> tiles = TileImages();
    // Sections count up from the bottom of the map: section 5 starts at row 0 and section 1 at row
    // 4 × sectionRows. Unlike SectionPreview, nothing clamps the number, so callers must pass 1 to
    // 5.
    const int first = (5 - section) * sectionRows;
    Image image(512, sectionRows * tileSize);
    for (int r = 0; r < sectionRows; ++r)
        for (int c = 0; c < 32; ++c)
            Overlay(image, tiles[stage[first + r][c]], c * tileSize, r * tileSize);
    return image;
}

}  // namespace content
