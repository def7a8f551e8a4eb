// The pixel font of the waiting symbol, the digits and the single pictures.
#pragma once

#include <cstdint>
#include <string_view>

#include "content/image.h"

namespace content {

inline constexpr int glyphWidth = 5;
inline constexpr int glyphHeight = 7;

// The text in glyphs of 5 × 7 pixels with one empty column between them; letters A-Z (upper
// case), digits and space. Throws std::invalid_argument for a character the font lacks.
Image RenderText(std::string_view text, std::uint32_t rgb);

}  // namespace content
