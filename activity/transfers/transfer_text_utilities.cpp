/*
 * Stateless helpers for durations, comma lists, NC tokens and cycle limits; each answer depends on
 * the arguments alone.
 */
#include "activity/transfers/transfer_text_utilities.h"

#include "foundation/time_format.h"

#include <algorithm>

namespace ovra {

std::string FormatTickDuration(std::int64_t ticks, char separator)
{
    // Integer division drops the fraction: 61.9 seconds count as 61, shown as "00:01:01" with a
    // colon.
    return FormatClockTime(ticks / kTicksPerSecond, separator);
}

std::vector<std::string_view> SplitAtCommas(std::string_view text)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos)
            break;
        pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    // After a final comma `start` equals the size, so "A,,B," gives "A", an empty piece and "B".
    if (start < text.size())
        pieces.push_back(text.substr(start));
    return pieces;
}

bool HasCommentToken(std::span<const NcToken> tokens)
{
    // An empty span gives false.
    return std::any_of(tokens.begin(), tokens.end(),
                       [](const NcToken& token) { return token.kind == nc_kind::kComment; });
}

bool IsIgnoredCycle(const CycleStandard& standard, Ticks duration)
{
    const CycleClass found = standard.Classify(duration);
    return found == CycleClass::IgnoredShort || found == CycleClass::IgnoredLong;
}

}  // namespace ovra
