#pragma once

#include <string>
#include <string_view>

namespace ovra {

// How the calculators read and write their fields.

// The number at the start of a text as the C library's strtod reads it in the
// "C" locale: leading white space, a sign, decimal or hexadecimal digits with
// an exponent, "inf", "infinity" or "nan". Whatever follows the number is
// ignored; a text that does not start with one reads 0. Out of range gives
// what strtod gives ("1e999" is infinite, "1e-999" zero). Independent of the
// user's locale, so a decimal comma never changes what a field holds.
double ReadLeadingDouble(std::string_view text);

// The number at the start of a text as the C library's atoi reads it, but
// saturated to 32 bits instead of overflowing: "4.7" is 4, "abc" 0.
int ReadLeadingInt(std::string_view text);

// "{:f}": fixed point with six decimals; infinite and not-a-number values
// read "inf", "-inf" and "nan".
std::string FormatSixDecimals(double value);

// "{:.4f}": fixed point with four decimals.
std::string FormatFourDecimals(double value);

}  // namespace ovra
