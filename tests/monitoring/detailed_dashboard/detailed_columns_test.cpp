/*
 * Checks how twelve column spans share the client width by weight. Optional columns take part only
 * when a setting or a machine's override input calls for them, and the others widen to fill the
 * space. The sizes are picked so that one unit is a whole number of pixels, except where rounding
 * itself is under test.
 */
#include "monitoring/detailed_dashboard/detailed_columns.h"

#include "platform/core/drawing/rect.h"
#include "remote/dashboard_settings.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovra {
namespace {

std::vector<int> Widths(const DetailedColumns& columns)
{
    std::vector<int> widths;
    for (const ColumnSpan& span : columns) {
        widths.push_back(span.right - span.left);
    }
    return widths;
}

TEST(DetailedColumns, HiddenColumnsTakeNoWidthAndTheLastEndsAtTheClientsRight)
{
    DashboardSettings no_extras;
    no_extras.show_job_number = false;
    no_extras.oee.show_availability = no_extras.oee.show_performance = no_extras.oee.show_quality =
        no_extras.oee.show_utilization = false;
    DashboardSettings everything;
    everything.show_job_number = true;

    // Weights 12 12 17 | 8 8 20 8 = 85 without the optional columns.
    const auto plain = ComputeDetailedColumns(no_extras, {}, {0, 0, 850, 100});
    // 850 px over 85 units is 10 px a unit, so weight 12 becomes 120.
    EXPECT_EQ(Widths(plain), (std::vector<int>{120, 120, 170, 0, 0, 80, 80, 200, 80, 0, 0, 0}));
    EXPECT_EQ(plain.back().left, 850);
    EXPECT_EQ(plain.back().right, 850);

    // One machine with a spindle input: only that override column appears.
    const auto spindle = ComputeDetailedColumns(no_extras, {false, true, false}, {10, 0, 980, 100});
    // The rectangle runs from 10 to 980, so 970 px are shared by 85 + 12 = 97 units, again 10 px
    // each.
    EXPECT_EQ(Widths(spindle), (std::vector<int>{120, 120, 170, 0, 0, 80, 80, 200, 80, 0, 120, 0}));
    EXPECT_EQ(spindle.front().left, 10);

    // All twelve: 140 units over 1,921 px; rounded from the left, the rest to the last.
    const auto all = ComputeDetailedColumns(everything, {true, true, true}, {0, 0, 1921, 100});
    EXPECT_EQ(all[0].right, 165);  // 1921 / 140 x 12 = 164.66
    EXPECT_EQ(all.back().right, 1921);

    // With fewer pixels than the 140 units some columns must collapse, yet neighbours still have
    // to meet without gap or overlap.
    for (const int width : {1, 97}) {
        const auto narrow = ComputeDetailedColumns(everything, {true, true, true}, {0, 0, width, 10});
        EXPECT_EQ(narrow.back().right, width);
        for (std::size_t i = 1; i < narrow.size(); ++i) {
            EXPECT_EQ(narrow[i].left, narrow[i - 1].right) << width;
        }
    }
}

}  // namespace
}  // namespace ovra
