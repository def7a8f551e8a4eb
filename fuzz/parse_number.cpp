// ParseNumber on arbitrary text, as the stage reader hands it each cell.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/numeric_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double value = ParseNumber(text);
    // Octal and hexadecimal digits are summed without a sign: such a value is never negative.
    const std::size_t start = text.find_first_not_of(" \t");
    if (start != std::string_view::npos && text[start] == '&' && value < 0) __builtin_trap();
    return 0;
}
