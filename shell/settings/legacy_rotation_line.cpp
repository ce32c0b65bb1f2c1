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
        // atoi: blanks and a sign allowed, 0 without digits, saturated when too long.
        std::size_t comma = kLegacyMark.size() - 1;
        const auto next_number = [&](std::optional<std::int64_t>& number) {
            comma = line.find(',', comma + 1);
            if (comma == std::string_view::npos)
                return false;
            number = ParseInt32(line.substr(comma + 1)).value;
            return true;
        };
        std::optional<std::int64_t> seconds;
        constexpr RotatingDashboard kOrder[] = {RotatingDashboard::Detailed, RotatingDashboard::ShopFloor,
                                                RotatingDashboard::Timeline};
        for (RotatingDashboard dashboard : kOrder) {
            if (!next_number(seconds))
                return false;
            ClampTimeoutTicks(times, static_cast<int>(dashboard), *seconds * kTicksPerSecond);
        }
        std::optional<std::int64_t> flag;
        if (next_number(flag))
            pieces = *flag != 0;
        return false;
    });
    return pieces;
}

}  // namespace ovra
