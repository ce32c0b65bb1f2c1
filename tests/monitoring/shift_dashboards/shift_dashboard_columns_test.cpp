/*
 * Checks how the detailed graph and timeline tables split a client's width into columns. Both
 * layouts are computed from the same settings and compared with hand-worked left edges, so a
 * change of weight, rounding or hidden-column handling shows up as a moved edge. A second test
 * squeezes the client to almost nothing and looks for order rather than exact positions.
 */
#include "monitoring/shift_dashboards/shift_dashboard_columns.h"

#include "remote/dashboard_settings.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace ovra {
namespace {

TEST(ShiftDashboardColumns, HiddenColumnsTakeNoWidthAndTheOthersShareByWeight)
{
    struct Case {
        const char* name;
        std::function<void(DashboardSettings&)> set;
        // A hidden column shows here as an edge repeated by its right neighbour, since its width
        // is 0.
        std::array<int, kDetailedGraphColumnCount> graph_lefts;
        std::array<int, kDetailedTimelineColumnCount> timeline_lefts;
    };
    const auto no_oee = [](DashboardSettings& s) {
        s.oee.show_availability = s.oee.show_performance = s.oee.show_quality = s.oee.show_utilization = false;
    };
    const Case cases[] = {
        // Weights 12 12 17 11 8 8 8 8 8 (8): 1000 / 100 and 1000 / 92 a unit.
        {"all shown", [](DashboardSettings& s) { s.show_job_number = true; },
         {0, 120, 240, 410, 520, 600, 680, 760, 840, 920}, {0, 130, 260, 445, 565, 652, 739, 826, 913}},
        // 1000 / 81 a unit: 148.1, 209.9 and 98.8 rounded; the last column ends at the client's edge.
        {"job number and every OEE flag off",
         [&](DashboardSettings& s) {
             s.show_job_number = false;
             no_oee(s);
         },
         {0, 148, 296, 506, 506, 506, 605, 704, 803, 902}, {0, 164, 328, 561, 561, 561, 671, 781, 891}},
        {"utilisation alone keeps the OEE column",
         [&](DashboardSettings& s) {
             // The job number's 11 units go: 100 - 11 = 89 graph units, so 12 units give 134.8,
             // rounded to 135, and 8 give 89.9, rounded to 90. The timeline keeps 92 - 11 = 81.
             s.show_job_number = false;
             no_oee(s);
             s.oee.show_utilization = true;
         },
         {0, 135, 270, 461, 461, 551, 641, 731, 821, 911}, {0, 148, 296, 506, 506, 605, 704, 803, 902}},
    };
    const Rect client{0, 0, 1000, 300};
    for (const Case& c : cases) {
        DashboardSettings settings;
        c.set(settings);
        const DetailedGraphColumns graph = ComputeDetailedGraphColumns(settings, client);
        const DetailedTimelineColumns timeline = ComputeDetailedTimelineColumns(settings, client);
        for (std::size_t i = 0; i < graph.size(); ++i) {
            EXPECT_EQ(graph[i].left, c.graph_lefts[i]) << c.name << " graph column " << i;
            if (i + 1 < graph.size()) {
                EXPECT_EQ(graph[i].right, graph[i + 1].left) << c.name << " graph column " << i;
            }
        }
        for (std::size_t i = 0; i < timeline.size(); ++i) {
            EXPECT_EQ(timeline[i].left, c.timeline_lefts[i]) << c.name << " timeline column " << i;
        }
        EXPECT_EQ(graph.back().right, client.right) << c.name;
        EXPECT_EQ(timeline.back().right, client.right) << c.name;
    }
}

TEST(ShiftDashboardColumns, ANarrowClientGivesOrderedColumnsWithinIt)
{
    DashboardSettings settings;
    // At width 1 even a 17-unit share rounds to 0, so the last column gets the pixel. Starting at
    // 10 catches a layout that forgets the client's left edge.
    for (const int width : {0, 1, 50}) {
        const DetailedGraphColumns columns = ComputeDetailedGraphColumns(settings, {10, 0, 10 + width, 20});
        int left = 10;
        for (const ColumnSpan& column : columns) {
            EXPECT_EQ(column.left, left) << width;
            EXPECT_LE(column.left, column.right) << width;
            left = column.right;
        }
        EXPECT_EQ(columns.back().right, 10 + width);
    }
}

}  // namespace
}  // namespace ovra
