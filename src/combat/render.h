// Composing and showing one frame: every occupied slot drawn with its mask over the landscape, the
// frame put on the window, the clean landscape scrolled by dotMove and the due map row painted in.
// Called once per frame by the main loop and once per measured frame by the speed calibration.
#pragma once

#include <array>
#include <cstdint>

#include "combat/entity_table.h"

// The window shows frameCanvas from this row down.
inline constexpr int hiddenTopRows = 14;

// The slots of one sprite pass in drawing order; a lower slot drawn later covers a higher one.
struct DrawOrder {
    // At most every slot once, plus the four part blasts drawn again over the large target.
    std::array<std::uint8_t, entitySlotCount + 4> slots{};
    int count = 0;
};

// The order the current table is drawn in: one downward pass, or the four passes of the large
// target when its slot is occupied.
DrawOrder SpriteDrawOrder();

void RenderFrame();
