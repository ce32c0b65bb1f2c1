/*
 * Reads cycle times from text and from a comma-separated part look-up file into a cycle standard.
 * ReadPartLookupFile finds the line for the standard's part number, and ApplyLookupTime turns the
 * time on it into limits as the standard's type asks. The decimal parser gives 0 for text that
 * does not start with a number, and conversions to 32 bits saturate instead of overflowing.
 */
#include "activity/part_numbers/part_lookup_file.h"

#include "foundation/checked_parse.h"
#include "foundation/read_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>

namespace ovra {
namespace {

// A double into 32 bits without the undefined conversion of an out-of-range
// value: truncates toward zero and saturates.
std::int32_t TruncateToInt32(double value)
{
    // NaN fails both range tests below and would otherwise reach the cast.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

}  // namespace

double ParseDecimalLead(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    // from_chars accepts neither leading white space nor a plus sign, so both are handled by hand.
    // The text " -1.5 min" gives -1.5 and "abc" gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Digits and a point only: from_chars would also take "inf" and "nan",
    // which no cycle time means.
    if (i >= text.size() || !(IsAsciiDigit(text[i]) || text[i] == '.'))
        return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::general);
    // A number too large for a double, such as "1e999", is held at the largest one; truncated
    // later, it ends at the 32-bit maximum.
    if (result.ec == std::errc::result_out_of_range)
        value = std::numeric_limits<double>::max();
    else if (result.ec != std::errc())
        return 0.0;
    if (!std::isfinite(value))
        value = std::numeric_limits<double>::max();
    return negative ? -value : value;
}

std::int32_t ParseCycleTimeTextNarrow(bool minutes, std::string_view text)
{
    // The 0.1 lifts a product that rounding left just under a whole second, as 89.99999 would be
    // cut to 89. The text "1.5" gives 90.1 and so 90 seconds.
    if (minutes)
        return TruncateToInt32(ParseDecimalLead(text) * 60.0 + 0.1);
    return ParseInt32(text).value;
}

void ApplyLookupTime(CycleStandard& standard, std::string_view value, std::int32_t multiplier)
{
    standard.SetMultiplier(multiplier);
    switch (standard.type) {
    case CycleStandardType::MinMax: {
        const std::int64_t seconds = ParseCycleTimeTextNarrow(standard.minutes != 0, value);
        // The file gives one time, so the band keeps its half-width and moves: limits 50 and 70
        // with a time of 120 become 110 and 130.
        const std::int64_t half =
            (std::int64_t{standard.UpperLimitSeconds()} - std::int64_t{standard.LowerLimitSeconds()}) / 2;
        const auto clamp = [](std::int64_t v) {
            return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                                      std::numeric_limits<std::int32_t>::max()));
        };
        standard.SetMinMaxLimits(clamp(seconds - half), clamp(seconds + half));
        break;
    }
    case CycleStandardType::Ideal:
        standard.SetLimits(standard.type, ParseCycleTimeTextNarrow(standard.minutes != 0, value),
                           standard.SecondaryForUpdate());
        break;
    case CycleStandardType::CycleCount:
        standard.SetLimits(standard.type, ParseInt32(value).value, standard.SecondaryForUpdate());
        break;
    case CycleStandardType::CycleRate:
        standard.SetLimits(standard.type, TruncateToInt32(ParseDecimalLead(value)), standard.SecondaryForUpdate());
        break;
    // Other types keep their limits; just the multiplier has been set.
    default:
        break;
    }
}

// A line reads "<part>,<time>[,<multiplier>]": "P100,90,2" gives the time "90" and the multiplier
// 2, and "P100,90" the multiplier 1. A missing file or part leaves the standard unchanged.
void ReadPartLookupFile(CycleStandard& standard, const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    std::string line;
    while (ReadLineAnyEnding(in, line)) {
        const std::string_view text(line);
        const std::size_t first = text.find(',');
        // The comparison is byte for byte, blanks included, so "P100 ,90" is not a line for
        // "P100".
        if (first == std::string_view::npos || text.substr(0, first) != standard.part_number)
            continue;
        const std::size_t second = text.find(',', first + 1);
        const std::string_view value =
            text.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
        std::int32_t multiplier = 1;
        if (second != std::string_view::npos)
            multiplier = ParseInt32(text.substr(second + 1)).value;
        ApplyLookupTime(standard, value, multiplier);
        // The first line for a part decides; later duplicates are not read.
        return;
    }
}

}  // namespace ovra
