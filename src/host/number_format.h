// A double as text, with 15 significant digits: the form the play caption shows dotMove in.
#pragma once

#include <string>

// Fixed form for decimal exponents -3..15 with trailing zeros trimmed ("8", "-1.5", "0.0001"),
// otherwise one digit, fourteen decimals and a signed exponent ("1.00000000000000e+015").
// Infinities and NaN come out as "inf", "-inf" and "nan".
std::string FormatNumber(double value);
