// How doubles become integers, everywhere the game stores a computed double in an integer.
#pragma once

#include <cstdint>

// Largest integer not above x: truncation, minus 1 for a negative value that is not whole.
std::int32_t FloorToInt(double x);

// The integer-assignment rule: truncate toward zero to 32 bits, then keep the low bits of a
// narrower variable. Values outside the 32-bit range (and NaN) saturate instead of being undefined.
std::int32_t ToInt32(double x);
std::int16_t ToInt16(double x);
std::uint16_t ToUint16(double x);

// base ^ exponent; exact by repeated squaring for whole exponents.
double Power(double base, double exponent);
