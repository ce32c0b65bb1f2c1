#pragma once

// The editor's UTF-16 view of the NC block tokenizer: the wide instantiation of
// the one tokenizer template, with white space skipped, and the value parsers
// every editor tool uses on a token.

#include "nc/nc_tokenizer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ovra {

using NcTokenW = BasicNcToken<char16_t>;

// Clears `tokens` and fills it with the line's tokens; white space between
// tokens is never a token. With `blockSkip` a "/" starts a block-skip token
// that runs to the end of the line.
void TokenizeNcBlockW(std::vector<NcTokenW>& tokens, std::u16string_view line, bool blockSkip);

// One address word at the start of `text` (an address character); an empty
// `inner` means no value follows the letter.
NcTokenW ScanNcWordW(std::u16string_view text);

namespace nc_detail {

// The general conversions, for every text the fast reading below refuses.
std::optional<std::int32_t> ConvertInt(const NcTokenW& token);
std::optional<std::int64_t> ConvertSignedInt(const NcTokenW& token);
std::optional<float> ConvertFloat(const NcTokenW& token);
std::optional<double> ConvertDouble(const NcTokenW& token);

// The value of nearly every address word is a sign, digits and at most one
// point. Such values are read here, inline and without copying the text: the
// backplot reads every word of a million blocks per rebuild, and the copy and
// the general conversion took longer than tokenizing. The result is the C
// library's to the last bit; anything else answers false and goes to the
// general conversion.

enum class FastRead { General, Value, OutOfRange };

// An integer word: one optional sign, then digits (what follows them is
// ignored, as the C library ignores it). General for other texts and for
// more than 18 digits.
template <class T>
inline FastRead FastInteger(std::u16string_view text, T& value)
{
    const char16_t* p = text.data();
    const char16_t* const end = p + text.size();
    bool negative = false;
    if (p != end && (*p == u'+' || *p == u'-')) {
        negative = *p == u'-';
        ++p;
    }
    const char16_t* const digits = p;
    std::uint64_t magnitude = 0;   // wraps past 18 digits; such texts are refused below
    for (; p != end && IsNcDigit(*p); ++p)
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(*p - u'0');
    const auto count = static_cast<std::size_t>(p - digits);
    if (count == 0 || count > 18)
        return FastRead::General;
    const auto largest = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    if (magnitude > largest + (negative ? 1 : 0))
        return FastRead::OutOfRange;
    value = negative ? static_cast<T>(0 - magnitude) : static_cast<T>(magnitude);
    return FastRead::Value;
}

// Powers of ten, exact in float up to 10^10 and in double up to 10^22.
template <class T>
inline constexpr std::array<T, 23> kPowersOfTen = [] {
    std::array<T, 23> powers{};
    T power = 1;
    for (T& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

// A decimal word: one optional sign, digits with at most one point, nothing
// else. With the digits as an integer m that the type holds exactly and at
// most as many decimals d as 10^d is exact in it, m / 10^d is one correctly
// rounded division: the value the C library gives.
template <class T>
inline bool FastDecimal(std::u16string_view text, T& value)
{
    constexpr std::uint64_t kExactMantissa = std::uint64_t{1} << std::numeric_limits<T>::digits;
    constexpr std::size_t kExactDecimals = sizeof(T) == 4 ? 10 : 22;
    const char16_t* p = text.data();
    const char16_t* const end = p + text.size();
    bool negative = false;
    if (p != end && (*p == u'+' || *p == u'-')) {
        negative = *p == u'-';
        ++p;
    }
    std::uint64_t mantissa = 0;   // wraps past 18 digits; such texts are refused below
    const char16_t* const whole = p;
    for (; p != end && IsNcDigit(*p); ++p)
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - u'0');
    std::size_t digits = static_cast<std::size_t>(p - whole);
    std::size_t decimals = 0;
    if (p != end && *p == u'.') {
        const char16_t* const fraction = ++p;
        for (; p != end && IsNcDigit(*p); ++p)
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - u'0');
        decimals = static_cast<std::size_t>(p - fraction);
        digits += decimals;
    }
    if (p != end || digits == 0 || digits > 18 || mantissa > kExactMantissa || decimals > kExactDecimals)
        return false;
    const T magnitude = static_cast<T>(mantissa) / kPowersOfTen<T>[decimals];
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace nc_detail

// The value of a token's `inner`, read as the C library reads numbers from the
// start of a text (trailing characters ignored, one leading '+' skipped);
// false, leaving `value` alone, when no digit converts or the value is out of
// range. These are the readings of the ParseToken functions below without the
// optional, for loops over every word of a program.
template <class T>
inline bool ReadTokenValue(const NcTokenW& token, T& value)
{
    if constexpr (std::is_integral_v<T>) {
        T fast = 0;
        switch (nc_detail::FastInteger(token.inner, fast)) {
        case nc_detail::FastRead::Value: value = fast; return true;
        case nc_detail::FastRead::OutOfRange: return false;
        case nc_detail::FastRead::General: break;
        }
    } else {
        T fast = 0;
        if (nc_detail::FastDecimal(token.inner, fast)) {
            value = fast;
            return true;
        }
    }
    std::optional<T> general;
    if constexpr (std::is_same_v<T, std::int32_t>)
        general = nc_detail::ConvertInt(token);
    else if constexpr (std::is_same_v<T, std::int64_t>)
        general = nc_detail::ConvertSignedInt(token);
    else if constexpr (std::is_same_v<T, float>)
        general = nc_detail::ConvertFloat(token);
    else
        general = nc_detail::ConvertDouble(token);
    if (!general)
        return false;
    value = *general;
    return true;
}

// The same values as optionals.
inline std::optional<std::int32_t> ParseTokenInt(const NcTokenW& token)
{
    std::int32_t value = 0;
    return ReadTokenValue(token, value) ? std::optional<std::int32_t>(value) : std::nullopt;
}
inline std::optional<std::int64_t> ParseTokenSignedInt(const NcTokenW& token)
{
    std::int64_t value = 0;
    return ReadTokenValue(token, value) ? std::optional<std::int64_t>(value) : std::nullopt;
}
inline std::optional<float> ParseTokenFloat(const NcTokenW& token)
{
    float value = 0;
    return ReadTokenValue(token, value) ? std::optional<float>(value) : std::nullopt;
}
inline std::optional<double> ParseTokenDouble(const NcTokenW& token)
{
    double value = 0;
    return ReadTokenValue(token, value) ? std::optional<double>(value) : std::nullopt;
}

// True for a G number of the lathe cycles G70 to G73, whose P and Q words
// name the first and last block of the cycle's contour.
constexpr bool IsG70To73(std::optional<std::int64_t> value)
{
    return value.has_value() && *value >= 70 && *value <= 73;
}

}  // namespace ovra
