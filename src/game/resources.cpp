#include "game/resources.h"

#include <array>
#include <cstdint>

namespace {

// The ship sprite, regenerated with the rest of the game's content (tools/, vantorbel-content).
constexpr std::array<std::uint32_t, 32 * 32> iconPixels = {
#include "game/icon_pixels.inc"
};

}  // namespace

platform::IconImage LoadIconResource(int resourceId) {
    if (resourceId != gameIconResource) return {};
    return {32, 32, iconPixels.data()};
}
