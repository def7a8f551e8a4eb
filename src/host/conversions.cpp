/*
 * Narrows doubles to integers and computes powers; the floor and 16-bit conversions build on the
 * result of ToInt32.
 */
#include "host/conversions.h"

#include <cmath>
#include <limits>

std::int32_t FloorToInt(double x) {
    const std::int32_t truncated = ToInt32(x);
    return (x < 0 && x != truncated) ? truncated - 1 : truncated;
}

std::int32_t ToInt32(double x) {
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(x)) return 0;
    if (x <= low) return std::numeric_limits<std::int32_t>::min();
    if (x >= high) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(x);
}

std::int16_t ToInt16(double x) {
    // Values beyond 16 bits wrap: 40000 keeps its low 16 bits and becomes -25536.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(ToInt32(x)));
}

std::uint16_t ToUint16(double x) {
    return static_cast<std::uint16_t>(ToInt32(x));
}

double Power(double base, double exponent) {
    constexpr double limit = 2147483647.0;
    if (exponent == std::trunc(exponent) && std::fabs(exponent) <= limit) {
        // One squaring per bit: for 3 ^ 5, binary 101, result takes 3 and then 81, giving 243.
        auto bits = static_cast<std::uint32_t>(std::fabs(exponent));
        double result = 1.0;
        for (; bits != 0; bits >>= 1) {
            if (bits & 1) result *= base;
            base *= base;
        }
        return exponent < 0 ? 1.0 / result : result;
    }
    return std::exp(exponent * std::log(base));
}
