/*
 * Turns the colours sampled from scratchPicture into a two-colour mask on frameCanvas, one pixel
 * at a time.
 */
#include "gfx/sprite_mask.h"

#include "gfx/assets.h"
#include "platform/system/clock.h"

namespace {

constexpr platform::ColorRef transparentInMask = 0x00FFFFFF;
constexpr platform::ColorRef opaqueInMask = 0x00000000;

}  // namespace

// SampledPixel answers 0 until the sample is complete, so without the wait opaque pixels would
// come out white.
void BuildSpriteMask() {
    while (scratchPicture.IsSampled() != 1) platform::Sleep(10);
    const int lastRow = scratchPicture.Height() - 1;
    const int lastCol = scratchPicture.Width() - 1;
    for (int row = 0; row <= lastRow; ++row) {
        for (int col = 0; col <= lastCol; ++col) {
            const std::uint32_t color = scratchPicture.SampledPixel(col, row);
            frameCanvas.PutPixel(col, row, color == 0 ? transparentInMask : opaqueInMask);
        }
    }
}
