/*
 * Shares the client width among the columns in proportion to fixed weights, for the graph with ten
 * columns and the timeline with the first nine. Both go through Split, so the two dashboards hide
 * columns by the same rules.
 */
#include "monitoring/shift_dashboards/shift_dashboard_columns.h"

#include "platform/core/drawing/rect.h"
#include "remote/dashboard_settings.h"

#include <cmath>

namespace ovra {

namespace {

constexpr std::array<int, kDetailedGraphColumnCount> kWeights = {12, 12, 17, 11, 8, 8, 8, 8, 8, 8};

template <std::size_t N>
std::array<ColumnSpan, N> Split(const DashboardSettings& settings, const Rect& client)
{
    std::array<int, N> weights{};
    for (std::size_t index = 0; index < N; ++index) {
        weights[index] = kWeights[index];
    }
    const OeeDisplaySettings& oee = settings.oee;
    // A hidden column keeps its place with weight 0, so indexing by ShiftColumn still works and
    // the others share its width.
    if (!settings.show_job_number) {
        weights[static_cast<std::size_t>(ShiftColumn::kJobNumber)] = 0;
    }
    if (!oee.show_availability && !oee.show_performance && !oee.show_quality && !oee.show_utilization) {
        weights[static_cast<std::size_t>(ShiftColumn::kOee)] = 0;
    }
    int sum = 0;
    for (const int weight : weights) {
        sum += weight;
    }
    std::array<ColumnSpan, N> columns{};
    const double unit = static_cast<double>(client.Width()) / sum;
    int left = client.left;
    for (std::size_t index = 0; index < N; ++index) {
        const int width = static_cast<int>(std::round(unit * weights[index]));  // halves away from zero
        columns[index] = {left, left + width};
        left += width;
    }
    // Takes up the rounding error: nine weights over 500 pixels give 65, 65, 92, 60 and five times
    // 43, in all 497, so the last column grows by 3.
    columns.back().right = client.right;
    return columns;
}

}  // namespace

DetailedGraphColumns ComputeDetailedGraphColumns(const DashboardSettings& settings, const Rect& client)
{
    return Split<kDetailedGraphColumnCount>(settings, client);
}

DetailedTimelineColumns ComputeDetailedTimelineColumns(const DashboardSettings& settings, const Rect& client)
{
    return Split<kDetailedTimelineColumnCount>(settings, client);
}

}  // namespace ovra
