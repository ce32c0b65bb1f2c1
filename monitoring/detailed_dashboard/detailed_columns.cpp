/*
 * Divides the client width among the columns by weight, giving hidden columns weight 0 so that the
 * others share their space.
 */
#include "monitoring/detailed_dashboard/detailed_columns.h"

#include "platform/core/drawing/rect.h"
#include "remote/dashboard_settings.h"

#include <cmath>

namespace ovra {

namespace {

constexpr std::array<int, kDetailedColumnCount> kWeights = {12, 12, 17, 11, 8, 8, 8, 20, 8, 12, 12, 12};

}  // namespace

DetailedColumns ComputeDetailedColumns(const DashboardSettings& settings, const OverridePresence& overrides,
                                       const Rect& client)
{
    const OeeDisplaySettings& oee = settings.oee;
    std::array<int, kDetailedColumnCount> weights = kWeights;
    const auto hide = [&weights](DetailedColumn column) { weights[static_cast<std::size_t>(column)] = 0; };
    if (!settings.show_job_number) {
        hide(DetailedColumn::kJobNumber);
    }
    if (!oee.show_availability && !oee.show_performance && !oee.show_quality && !oee.show_utilization) {
        hide(DetailedColumn::kOee);
    }
    if (!overrides.feed) {
        hide(DetailedColumn::kFeedOverride);
    }
    if (!overrides.spindle) {
        hide(DetailedColumn::kSpindleOverride);
    }
    if (!overrides.rapid) {
        hide(DetailedColumn::kRapidOverride);
    }
    // Summed after hiding. Seven columns cannot be hidden, so the sum lies between 85 and 140 and
    // the division below never meets 0.
    int sum = 0;
    for (const int weight : weights) {
        sum += weight;
    }

    DetailedColumns columns{};
    const double unit = static_cast<double>(client.Width()) / sum;
    int left = client.left;
    for (std::size_t index = 0; index < kDetailedColumnCount; ++index) {
        const int width = static_cast<int>(std::round(unit * weights[index]));  // halves away from zero
        columns[index] = {left, left + width};
        left += width;
    }
    // Absorbs the rounding error: at a width of 1000 with all columns shown the rounded widths add
    // up to 1001, so the last column runs from 915 to 1000 instead of 1001.
    columns.back().right = client.right;
    return columns;
}

}  // namespace ovra
