// The stage: 2000 map rows of 33 tile numbers, played from the last row to the first in five
// sections of 400 rows — coast, forest, river valley, city, fortress — built from a fixed seed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace content {

inline constexpr int stageRows = 2000;
inline constexpr int stageColumns = 33;  // the 33rd is stored by the game, never drawn
inline constexpr int sectionRows = 400;
inline constexpr std::uint64_t stageSeed = 0x5EC7104A;

using StageMap = std::vector<std::array<std::uint8_t, stageColumns>>;

StageMap BuildStage(std::uint64_t seed);
// The stage file's text: one line per map row, numbers separated by commas, CR LF line ends.
std::string StageCsv(const StageMap& stage);

}  // namespace content
