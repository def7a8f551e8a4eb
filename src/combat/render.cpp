#include "combat/render.h"

#include "combat/playfield.h"
#include "gfx/assets.h"
#include "platform/raster/raster.h"

namespace {

void AddPass(DrawOrder& order, int from, int downTo, bool onlyBlasts) {
    for (int s = from; s >= downTo; --s) {
        const bool drawn = onlyBlasts ? entityType[s] == groundBlastType : entityType[s] > 0;
        if (drawn) order.slots[order.count++] = static_cast<std::uint8_t>(s);
    }
}

void DrawSlot(int s) {
    const int index = SpriteIndex(entityType[s], entityFrame[s]);
    // A frame past the last column can address beyond the last row: there is no picture there.
    if (index < 0 || index >= static_cast<int>(spriteImages.size())) return;
    // Truncation toward zero: -0.5 draws at 0.
    const int x = static_cast<int>(entityX[s]);
    const int y = static_cast<int>(entityY[s]);
    spriteMasks[index].DrawTo(x, y, Canvas::ownSize, Canvas::ownSize, platform::srcAnd,
                              frameCanvas);
    spriteImages[index].DrawTo(x, y, Canvas::ownSize, Canvas::ownSize, platform::srcPaint,
                               frameCanvas);
}

void DrawEnteringRow() {
    const int row = EnteringMapRow(scrollStep, mapRow);
    if (row < 0) return;
    for (int c = 0; c < drawnMapColumns; ++c) {
        const int n = stageMap[row * stageMapColumns + c] & 0xFF;
        // No picture beyond the last tile: the landscape keeps what it had there.
        if (n >= tileCount) continue;
        tileImages[n].DrawTo(c * tileSize, 0, Canvas::ownSize, Canvas::ownSize, platform::srcCopy,
                             frameCanvas);
    }
}

}  // namespace

DrawOrder SpriteDrawOrder() {
    DrawOrder order;
    if (entityType[largeTargetSlot] == 0) {
        AddPass(order, lastSlot, playerSlot, false);
        return order;
    }
    AddPass(order, lastLargeTargetExtraSlot, largeTargetSlot, false);
    AddPass(order, lastSlot, firstGroundTargetSlot, false);
    AddPass(order, lastSlot, firstPartBlastSlot, true);
    AddPass(order, dropMarkerSlot, playerSlot, false);
    return order;
}

// The bound put of the whole frame keeps the shape the platform makes cheap: made once, into the
// back buffer the window then shows.
void RenderFrame() {
    const DrawOrder order = SpriteDrawOrder();
    for (int i = 0; i < order.count; ++i) DrawSlot(order.slots[i]);
    frameCanvas.PutToScreen(0, -hiddenTopRows, platform::srcCopy);
    backdropCanvas.ScrollOnto(dotMove, frameCanvas);
    DrawEnteringRow();
    frameCanvas.ScrollOnto(0, backdropCanvas);
}
