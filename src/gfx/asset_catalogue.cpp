#include "gfx/asset_catalogue.h"

#include <span>
#include <string_view>

#include "gfx/assets.h"
#include "gfx/picture.h"
#include "gfx/sprite_mask.h"
#include "host/conversions.h"
#include "platform/system/files.h"

namespace {

char TensDigit(int n) {
    return static_cast<char>('0' + FloorToInt(n / 10.0));
}
char UnitsDigit(int n) {
    return static_cast<char>('0' + n - FloorToInt(n / 10.0) * 10);
}

// Loads a sprite's mask, or makes it from the sprite and writes it for the next start. A mask from
// a layer below its sprite's was made for the sprite that one replaced, so it is made afresh.
void LoadOrBuildSpriteMask(Canvas& mask, const std::string& spritePath,
                           const std::string& maskPath) {
    if (platform::FoundAtOrAbove(maskPath, spritePath) && mask.LoadBitmapFile(maskPath) != 0)
        return;
    // The sprite loaded a moment ago; should it fail now, there is no sample to wait for.
    if (scratchPicture.Load(spritePath) != 1) return;
    BuildSpriteMask();
    mask.Grab(0, 0, scratchPicture.Width(), scratchPicture.Height(), frameCanvas);
    if (platform::ReadyToWrite(maskPath)) mask.SaveBitmapFile(maskPath);
}

void LoadSprites() {
    for (int type = 1; type < spriteRows; ++type) {
        for (int frame = 1; frame < spriteColumns; ++frame) {
            const std::string spritePath = SpritePath(type, frame);
            Picture& sprite = spriteImages[SpriteIndex(type, frame)];
            if (sprite.Load(spritePath) != 1) continue;
            Canvas& mask = spriteMasks[SpriteIndex(type, frame)];
            LoadOrBuildSpriteMask(mask, spritePath, SpriteMaskPath(type, frame));
            mask.Bind();
            sprite.Bind();
            // Refused while the sampler that Load started still runs, so the sprite is sampled all
            // the same; that costs a worker a moment and changes nothing the game shows.
            sprite.SetSampleDelay(-1);
        }
    }
}

// Never sampled, and bound whether or not the file loaded.
void LoadSinglePicture(Picture& picture, std::string_view path) {
    picture.SetSampleDelay(-1);
    picture.Bind();
    picture.Load(path);
}

// Bound only when the file loaded.
void LoadSeries(std::span<Picture> pictures, std::string (*pathOf)(int)) {
    for (std::size_t n = 0; n < pictures.size(); ++n) {
        Picture& picture = pictures[n];
        if (picture.Load(pathOf(static_cast<int>(n))) != 1) continue;
        picture.Bind();
        // Refused like a sprite's, while its sampler runs.
        picture.SetSampleDelay(-1);
    }
}

}  // namespace

std::string SpritePath(int type, int frame) {
    std::string path = "bmp\\chr0x-y.bmp";
    path[7] = TensDigit(type);
    path[8] = UnitsDigit(type);
    path[10] = UnitsDigit(frame);
    return path;
}

std::string SpriteMaskPath(int type, int frame) {
    std::string path = "bmp\\msk\\chr0x-y-ms.bmp";
    path[11] = TensDigit(type);
    path[12] = UnitsDigit(type);
    path[14] = UnitsDigit(frame);
    return path;
}

std::string TilePath(int tile) {
    std::string path = "bm2\\00.bmp";
    path[4] = TensDigit(tile);
    path[5] = UnitsDigit(tile);
    return path;
}

std::string DigitPath(int digit) {
    std::string path = "bmp\\0.bmp";
    path[4] = UnitsDigit(digit);
    return path;
}

std::string DigitMaskPath(int digit) {
    std::string path = "bmp\\m0.bmp";
    path[5] = UnitsDigit(digit);
    return path;
}

void LoadAssets() {
    scratchPicture.Bind();
    frameCanvas.Bind();
    backdropCanvas.Bind();
    // The sheet the sprite masks are built on: a capture of the back buffer's top-left frame.
    frameCanvas.CreateBlank(0, 0, frameWidth, frameHeight);

    LoadSprites();
    LoadSinglePicture(playerImage, "bmp\\player.bmp");
    LoadSinglePicture(playerMask, "bmp\\m-player.bmp");
    LoadSinglePicture(gameOverImage, "bmp\\gameober.bmp");
    LoadSinglePicture(gameOverMask, "bmp\\m-gameover.bmp");
    LoadSeries(tileImages, TilePath);
    LoadSeries(digitImages, DigitPath);
    LoadSeries(digitMasks, DigitMaskPath);
}
