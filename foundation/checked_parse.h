#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ovra {

// The program's one reader of decimal integers from text. Every file reader,
// setup parser and text field goes through it, so a number that does not fit
// is always noticed and handled the same way instead of wrapping silently.
//
// Digits are the ASCII characters '0'..'9' only; reading stops at the first
// other character and never depends on the global locale.

enum class IntegerParseError : std::uint8_t {
    none,       // digits were read and the value fits
    no_digits,  // nothing that forms a number; nothing was consumed
    overflow,   // digits were read to their end, but the value does not fit
};

// What may stand before the digits.
enum class NumberLead : std::uint8_t {
    blanks_and_sign,  // as C strtol/sscanf: white space (C isspace), then one '+' or '-'
    minus,            // one optional '-' directly at the start
    none,             // digits only
};

template <typename T>
struct CheckedInteger {
    T value = 0;               // the number; saturated when error is overflow, 0 when no_digits
    std::size_t length = 0;    // characters consumed, through the last digit; 0 without digits
    IntegerParseError error = IntegerParseError::no_digits;

    bool Ok() const { return error == IntegerParseError::none; }
};

// A signed 32-bit number as a 32-bit strtol reads it: out-of-range values
// saturate to INT32_MIN/INT32_MAX and report overflow.
CheckedInteger<std::int32_t> ParseInt32(std::string_view text, NumberLead lead = NumberLead::blanks_and_sign);

// An unsigned 32-bit number as sscanf "%u" reads it: a negative number wraps
// modulo 2^32 ("-1" is 4294967295); a magnitude above 4294967295 saturates to
// it and reports overflow.
CheckedInteger<std::uint32_t> ParseUInt32(std::string_view text, NumberLead lead = NumberLead::blanks_and_sign);

// A signed 64-bit number (tick counts in files); saturates like ParseInt32.
CheckedInteger<std::int64_t> ParseInt64(std::string_view text, NumberLead lead = NumberLead::blanks_and_sign);

// The C locale's white space, as C isspace sees it in the "C" locale.
constexpr bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace ovra
