/*
 * Reads decimal integers in two steps. ReadMagnitude scans the lead and the digit run into a sign
 * and a 64-bit magnitude, and then ToSigned or ParseUInt32 applies the range of the target type.
 * The consumed length covers the whole digit run even on overflow, so a caller can go on after a
 * number that did not fit.
 */
#include "foundation/checked_parse.h"

#include <charconv>
#include <limits>
#include <system_error>
#include <type_traits>

namespace ovra {
namespace {

// The lead, the sign and the magnitude of the digit run, before any range is applied.
struct Magnitude {
    // Stays 0 when the digits exceed 64 bits, because from_chars then leaves its target alone;
    // test too_big before relying on it.
    std::uint64_t value = 0;
    std::size_t length = 0;  // through the last digit
    bool negative = false;
    bool digits = false;
    bool too_big = false;  // more than 64 bits of magnitude
};

Magnitude ReadMagnitude(std::string_view text, NumberLead lead)
{
    Magnitude m;
    std::size_t pos = 0;
    if (lead == NumberLead::blanks_and_sign) {
        while (pos < text.size() && IsCSpace(text[pos]))
            ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            m.negative = text[pos++] == '-';
    } else if (lead == NumberLead::minus) {
        if (pos < text.size() && text[pos] == '-') {
            m.negative = true;
            ++pos;
        }
    }
    std::size_t end = pos;
    while (end < text.size() && IsAsciiDigit(text[end]))
        ++end;
    if (end == pos)
        return Magnitude{};  // like strtol: without digits even the sign is not consumed
    // The range holds at least one digit and nothing else, so exceeding 64 bits is the only error
    // that can come back.
    const auto [ptr, ec] = std::from_chars(text.data() + pos, text.data() + end, m.value);
    (void)ptr;
    m.too_big = ec == std::errc::result_out_of_range;
    m.digits = true;
    m.length = end;
    return m;
}

template <typename T>
CheckedInteger<T> ToSigned(const Magnitude& m)
{
    using U = std::make_unsigned_t<T>;
    constexpr std::uint64_t max_positive = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    // For int32_t this is 2147483648, so "-2147483648" is accepted and "-2147483649" saturates.
    constexpr std::uint64_t max_negative = max_positive + 1;  // |min|
    CheckedInteger<T> r;
    // The default result already says no_digits, with value and length 0.
    if (!m.digits)
        return r;
    r.length = m.length;
    r.error = IntegerParseError::none;
    if (m.negative) {
        if (m.too_big || m.value > max_negative) {
            r.value = std::numeric_limits<T>::min();
            r.error = IntegerParseError::overflow;
        } else {
            // Negate in unsigned arithmetic: |min| itself has no positive counterpart.
            r.value = static_cast<T>(static_cast<U>(0) - static_cast<U>(m.value));
        }
    } else if (m.too_big || m.value > max_positive) {
        r.value = std::numeric_limits<T>::max();
        r.error = IntegerParseError::overflow;
    } else {
        r.value = static_cast<T>(m.value);
    }
    return r;
}

}  // namespace

CheckedInteger<std::int32_t> ParseInt32(std::string_view text, NumberLead lead)
{
    return ToSigned<std::int32_t>(ReadMagnitude(text, lead));
}

CheckedInteger<std::int64_t> ParseInt64(std::string_view text, NumberLead lead)
{
    return ToSigned<std::int64_t>(ReadMagnitude(text, lead));
}

CheckedInteger<std::uint32_t> ParseUInt32(std::string_view text, NumberLead lead)
{
    const Magnitude m = ReadMagnitude(text, lead);
    CheckedInteger<std::uint32_t> r;
    if (!m.digits)
        return r;
    r.length = m.length;
    // The magnitude is tested before the sign is applied, so "-4294967296" saturates to 4294967295
    // instead of wrapping to 0.
    if (m.too_big || m.value > std::numeric_limits<std::uint32_t>::max()) {
        r.value = std::numeric_limits<std::uint32_t>::max();
        r.error = IntegerParseError::overflow;
        return r;
    }
    const auto magnitude = static_cast<std::uint32_t>(m.value);
    r.value = m.negative ? static_cast<std::uint32_t>(0u - magnitude) : magnitude;
    r.error = IntegerParseError::none;
    return r;
}

}  // namespace ovra
