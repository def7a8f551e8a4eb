/*
 * Pins down how doubles become integers, and how exact Power is. FloorToInt rounds down while
 * ToInt32 drops the fraction, so they part only on negative fractions: -2.9 gives -3 and -2.
 */
#include "host/conversions.h"

#include <gtest/gtest.h>

TEST(Conversions, FloorAndAssignmentTable) {
    struct Case {
        double value;
        std::int32_t floor;
        std::int32_t assigned;
    };
    const Case cases[] = {
        {2.9, 2, 2},          {-2.9, -3, -2}, {-3.0, -3, -3}, {-0.5, -1, 0},
        {400.0 / 23, 17, 17}, {0.0, 0, 0},    {-0.0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FloorToInt(c.value), c.floor) << c.value;
        EXPECT_EQ(ToInt32(c.value), c.assigned) << c.value;
    }
}

// The 16-bit forms wrap modulo 65536: 70000 - 65536 = 4464, and 40000 - 65536 = -25536.
TEST(Conversions, NarrowingKeepsLowBits) {
    EXPECT_EQ(ToInt16(70000.0), 4464);
    EXPECT_EQ(ToInt16(40000.0), -25536);
    EXPECT_EQ(ToInt16(40000.0 + 65536.0), -25536);
    EXPECT_EQ(ToUint16(300.0), 300);
    EXPECT_EQ(ToUint16(-1.0), 65535);
}

TEST(Conversions, OutOfRangeSaturates) {
    EXPECT_EQ(ToInt32(1e300), 2147483647);
    EXPECT_EQ(ToInt32(-1e300), -2147483647 - 1);
}

// Whole exponents are compared bit for bit; the square root is allowed a few units of rounding.
TEST(Conversions, PowerIsExactForWholeExponents) {
    EXPECT_EQ(Power(2, 3), 8.0);
    EXPECT_EQ(Power(2, -1), 0.5);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(Power(2, i), double(1 << i));
    EXPECT_DOUBLE_EQ(Power(4, 0.5), 2.0);
}
