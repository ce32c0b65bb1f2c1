/*
 * Converts a dashboard's window position between eight integers and a struct. Both read functions
 * end in FromNumbers, and both write functions list the fields in the order it expects: left,
 * right, top, bottom, then the settings. A change of order has to be made in all three lists, or
 * saved values load into the wrong fields.
 */
#include "monitoring/table_dashboard/dashboard_position_file.h"

#include "monitoring/dashboards/position_numbers.h"

#include <array>

namespace ovra {

namespace {

constexpr std::size_t kFieldCount = 8;

DashboardPositionRead FromNumbers(const PositionNumbers& numbers)
{
    DashboardPositionRead read;
    DashboardPosition& p = read.position;
    const std::array<int*, kFieldCount> fields = {&p.left, &p.right, &p.top, &p.bottom,
                                        &p.font_multiplier, &p.item_count, &p.scroll_position, &p.maximized};
    // Values 10, 800, 20 followed by a word set left, right and top, then zero bottom and leave
    // font_multiplier at 100. The table has eight entries, so numbers may hold at most that many.
    for (std::size_t i = 0; i < numbers.values.size(); ++i) {
        *fields[i] = numbers.values[i];
    }
    if (numbers.values.size() < fields.size()) {
        // A value that is not a number reads as 0 and ends the reading; a
        // value missing at the end keeps its default.
        if (numbers.junk) {
            *fields[numbers.values.size()] = 0;
        }
        return read;
    }
    read.complete = true;
    return read;
}

}  // namespace

DashboardPositionRead ReadDashboardPosition(const std::filesystem::path& file)
{
    return FromNumbers(ReadPositionNumbers(file, kFieldCount));
}

DashboardPositionRead ParseDashboardPosition(std::string_view text)
{
    return FromNumbers(ParsePositionNumbers(text, kFieldCount));
}

void WriteDashboardPosition(const std::filesystem::path& file, const DashboardPosition& position)
{
    const DashboardPosition& p = position;
    WritePositionNumbers(file, {p.left, p.right, p.top, p.bottom, p.font_multiplier, p.item_count, p.scroll_position,
                                p.maximized});
}

std::string FormatDashboardPosition(const DashboardPosition& position)
{
    const DashboardPosition& p = position;
    return FormatPositionNumbers({p.left, p.right, p.top, p.bottom, p.font_multiplier, p.item_count,
                                  p.scroll_position, p.maximized});
}

}  // namespace ovra
