/*
 * Fixes the text that FormatNumber gives for a double: at most fifteen significant digits, in
 * plain or exponent form, with words for infinities and NaN.
 */
#include "host/number_format.h"

#include <gtest/gtest.h>

#include <limits>

TEST(FormatNumber, Table) {
    struct Case {
        double value;
        const char* text;
    };
    // Plain form drops trailing zeros, while exponent form keeps all fifteen digits. Fifteen whole
    // digits still print plainly, but 1e15 needs sixteen and switches; at the small end 0.0001 is
    // plain and 1.5e-5 is not. Positive exponents have three digits, negative ones at least two.
    const Case cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {2, "2"},
        {4, "4"},
        {8, "8"},
        {16, "16"},
        {-1.5, "-1.5"},
        {0.5, "0.5"},
        {0.0001, "0.0001"},
        {100, "100"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {400.0 / 23, "17.3913043478261"},
        {123456789012345, "123456789012345"},
        {123456789012340, "123456789012340"},
        {1e15, "1.00000000000000e+015"},
        {-1e15, "-1.00000000000000e+015"},
        {1.5e-5, "1.50000000000000e-05"},
        {1e100, "1.00000000000000e+100"},
        {1e-100, "1.00000000000000e-100"},
        {0.999999999999999, "1"},  // first digit 0: the rounding carries into it
        {9.999999999999995, "10"},
        {99999.99999999999, "100000"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value), c.text) << c.value;
}

TEST(FormatNumber, NonFiniteValuesEndInsteadOfLooping) {
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(FormatNumber(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::quiet_NaN()), "nan");
    // The smallest positive double is finite, so it must still come out as digits.
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::denorm_min()), "4.94065645841247e-324");
}
