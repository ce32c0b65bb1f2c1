#pragma once

#include "monitoring/table_dashboard/row_dashboard_input.h"

#include <array>
#include <cstddef>

namespace ovra {

struct DashboardSettings;

// The columns of the detailed graph and timeline dashboards, in order; the
// timeline dashboard has all but the graph.
enum class ShiftColumn {
    kName = 0,
    kStatus,
    kPartNumber,
    kJobNumber,
    kOee,
    kShiftGoal,
    kShift1,
    kShift2,
    kShift3,
    kGraph,
};
inline constexpr std::size_t kDetailedGraphColumnCount = 10;
inline constexpr std::size_t kDetailedTimelineColumnCount = 9;

using DetailedGraphColumns = std::array<ColumnSpan, kDetailedGraphColumnCount>;
using DetailedTimelineColumns = std::array<ColumnSpan, kDetailedTimelineColumnCount>;

// The client's width split by weight 12, 12, 17, 11, 8, 8, 8, 8, 8 and 8
// (graph): the job number 0 wide without "show_job_number", the OEE column
// without any of the four OEE flags. Each width is client width / sum x
// weight rounded half away from zero, from the left; the last right edge is
// the client's right.
DetailedGraphColumns ComputeDetailedGraphColumns(const DashboardSettings& settings, const Rect& client);
// The same without the graph column.
DetailedTimelineColumns ComputeDetailedTimelineColumns(const DashboardSettings& settings, const Rect& client);

template <std::size_t N>
constexpr ColumnSpan ColumnOf(const std::array<ColumnSpan, N>& columns, ShiftColumn column)
{
    return columns[static_cast<std::size_t>(column)];
}

template <std::size_t N>
constexpr ClickColumns ShiftClickColumns(const std::array<ColumnSpan, N>& columns)
{
    return {ColumnOf(columns, ShiftColumn::kName), ColumnOf(columns, ShiftColumn::kStatus),
            ColumnOf(columns, ShiftColumn::kPartNumber)};
}

}  // namespace ovra
