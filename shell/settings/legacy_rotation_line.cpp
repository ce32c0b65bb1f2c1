/*
 * Takes dashboard display times from the first line of the monitoring list's text that begins with
 * the mark. Its comma-separated fields give three times and then a flag, which becomes the return
 * value. Each time is applied as soon as it is read, so a line that ends early still sets the ones
 * before the gap and returns nullopt.
 */
#include "shell/settings/legacy_rotation_line.h"

#include "foundation/checked_parse.h"

namespace ovra {
namespace {

constexpr std::string_view kLegacyMark = "::::";

// The lines of a text-mode text, first to last, until `visit` says stop.
template <class Visit>
void ForEachLine(std::string_view text, Visit visit)
{
    std::size_t start = 0;
    // A line feed at the very end yields no extra empty line: for "a\n" the start moves to 2, the
    // text's size, and the loop ends.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (!visit(text.substr(start, end - start)))
            return;
        start = end + 1;
    }
}

}  // namespace

std::optional<bool> ApplyLegacyRotationLine(std::string_view monitoring_list_text, DashboardDisplayTimes& times)
{
    std::optional<bool> pieces;
    ForEachLine(monitoring_list_text, [&](std::string_view line) {
        if (line.substr(0, kLegacyMark.size()) != kLegacyMark)
            return true;
        // Each field as atoi reads it: blanks and a sign allowed, 0 without
        // digits, saturated when too long.
        std::size_t comma = kLegacyMark.size() - 1;
        // The first search begins at index 4, just past the mark: "::::,30,20,10,1" gives 30, 20
        // and 10 seconds and a true flag. Once no comma is found, `comma` is npos and adding 1
        // wraps to 0, so no further field may be asked for.
        const auto next_field = [&]() -> std::optional<std::int64_t> {
            comma = line.find(',', comma + 1);
            if (comma == std::string_view::npos)
                return std::nullopt;
            return ParseInt32(line.substr(comma + 1)).value;
        };
        constexpr RotatingDashboard kOrder[] = {RotatingDashboard::Detailed, RotatingDashboard::ShopFloor,
                                                RotatingDashboard::Timeline};
        for (RotatingDashboard dashboard : kOrder) {
            const std::optional<std::int64_t> seconds = next_field();
            if (!seconds)
                return false;
            ClampTimeoutTicks(times, static_cast<int>(dashboard), *seconds * kTicksPerSecond);
        }
        if (const std::optional<std::int64_t> flag = next_field())
            pieces = *flag != 0;
        return false;
    });
    return pieces;
}

}  // namespace ovra
