/*
 * Splits the magnitude into fifteen rounded decimal digits and the position of the decimal point,
 * then lays them out in fixed or exponent form. The sign is set aside first and put back last, so
 * negative values round like positive ones. Zero and infinities are answered beforehand, because
 * scaling by tens would never bring them into range.
 */
#include "host/number_format.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "host/conversions.h"

namespace {

constexpr int significantDigits = 15;

struct Digits {
    std::array<int, significantDigits> digit{};
    // 1234.5 gives 4, 0.05 gives -1.
    int point = 0;  // the decimal point sits after digit `point` (counted from 1)
};

// x > 0 and finite.
Digits GenerateDigits(double x) {
    Digits d;
    d.point = 1;
    while (x < 0.999999999999999) {
        x *= 10;
        --d.point;
    }
    while (x >= 9.99999999999999) {
        x /= 10;
        ++d.point;
    }
    for (int& digit : d.digit) {
        digit = FloorToInt(x);
        x = (x - digit) * 10;
    }
    // x now holds what follows the last digit, times ten; 5 or more rounds up, and nines carry
    // leftward.
    if (x >= 5) {
        int place = significantDigits - 1;
        ++d.digit[place];
        while (place > 0 && d.digit[place] == 10) {
            d.digit[place] = 0;
            ++d.digit[--place];
        }
        // A carry out of the first digit makes it 10: one more place before the point.
        if (d.digit[0] == 10) {
            d.digit[0] = 1;
            ++d.point;
        }
    }
    return d;
}

char DigitChar(int digit) {
    return static_cast<char>('0' + digit);
}

std::string FixedForm(const Digits& d) {
    std::string text;
    if (d.point < 1) {
        text = "0.";
        // 0.05 has point -1, so one zero goes in before the 5.
        text.append(-d.point, '0');
        for (int digit : d.digit) text += DigitChar(digit);
    } else {
        for (int i = 0; i < significantDigits; ++i) {
            if (i == d.point) text += '.';
            text += DigitChar(d.digit[i]);
        }
        // The loop has added no point in this case, and without one the trimming would eat whole
        // zeros: 100000000000000 would become 1.
        if (d.point == significantDigits) text += '.';
    }
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

std::string ExponentForm(const Digits& d) {
    std::string text(1, DigitChar(d.digit[0]));
    text += '.';
    for (int i = 1; i < significantDigits; ++i) text += DigitChar(d.digit[i]);
    char exponent[16];
    // A negative exponent brings its own sign, counted in the width: -5 gives e-05, 15 gives
    // e+015.
    std::snprintf(exponent, sizeof exponent, d.point > significantDigits ? "e+%03d" : "e%03d",
                  d.point - 1);
    return text + exponent;
}

}  // namespace

std::string FormatNumber(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return "0";

    const Digits d = GenerateDigits(std::fabs(value));
    const bool fixed = d.point >= -3 && d.point <= significantDigits;
    const std::string text = fixed ? FixedForm(d) : ExponentForm(d);
    return value < 0 ? "-" + text : text;
}
