/*
 * Reads a speed as unsigned decimal digits after trimming blanks and tabs; "0" becomes 1, "5000"
 * becomes 1000 and "12x" gives nothing.
 */
#include "editor/plot/plot_speed.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace ovra {

std::optional<int> ParsePlotSpeed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // This goes before the range test because from_chars passes over all digits even on overflow:
    // a huge number followed by a letter is still refused.
    if (end != text.data() + text.size())
        return std::nullopt;
    // Digits beyond any range still mean "as fast as it goes".
    if (error == std::errc::result_out_of_range)
        return kMaxPlotSpeed;
    if (error != std::errc())
        return std::nullopt;
    return static_cast<int>(std::clamp<std::uint64_t>(value, 1, kMaxPlotSpeed));
}

}  // namespace ovra
