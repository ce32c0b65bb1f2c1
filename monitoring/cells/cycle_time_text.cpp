/*
 * Turns a cycle time in seconds into a short label, clamping first and then choosing unit and
 * decimals.
 */
#include "monitoring/cells/cycle_time_text.h"

#include <fmt/format.h>

#include <cmath>

namespace ovra {

std::u16string FormatCycleTime(bool minutes, double seconds)
{
    if (!(seconds > 0))  // negative, or NaN
        seconds = 0;
    std::string text;
    if (minutes)
        text = fmt::format("{:.1f}", seconds / 60);
    else if (seconds == std::floor(seconds))
        text = fmt::format("{:.0f}", seconds);
    else
        text = fmt::format("{:.1f}", seconds);
    // Widening char by char works because the formatted text is ASCII.
    return {text.begin(), text.end()};
}

}  // namespace ovra
