/*
 * Opens the detailed graph and detailed timeline dashboards through one launcher, first by command
 * number and then by rotation. The fixture registers both kinds and puts a manual clock in place
 * of the real one, so a test decides what time each rotation step sees. Dashboards opened either
 * way are looked up by their RotatingDashboard value and checked as widgets. The tests close the
 * windows they opened before the fixture is torn down.
 */
#include "foundation/app_path_configuration.h"
#include "foundation/clock.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/dashboards/dashboard_registry.h"
#include "monitoring/shift_dashboards/mon_disp_detailed_graph.h"
#include "monitoring/shift_dashboards/mon_disp_detailed_timeline.h"
#include "shell/dashboard_hosting/dashboard_host.h"
#include "shell/dashboard_hosting/dashboard_launcher.h"
#include "shell/dashboard_hosting/table_dashboard_kinds.h"
#include "tests/support/temp_dir.h"
#include "tests/support/widget_suite.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace ovra {
namespace {

class ShiftDashboardKindsTest : public test::WidgetSuite {
protected:
    void SetUp() override
    {
        frame_.resize(800, 600);
        const ShiftDashboardServices services{{&folders_, &machines_, nullptr, nullptr}, nullptr, nullptr};
        launcher_.AddKind(DetailedGraphDashboardKind(services));
        launcher_.AddKind(DetailedTimelineDashboardKind(services));
    }

    // Rotates at `seconds` and gives the position then current.
    int RotateAt(Ticks seconds)
    {
        // The clock is set first because the rotation step compares this moment with the display
        // times; RotateAt(110) runs at 110 * kTicksPerSecond.
        clock_.Set(seconds * kTicksPerSecond);
        launcher_.RotateDashboards(rotation_);
        return rotation_.current_index;
    }

    // The order of these members matters: each one is built from those above it, such as launcher_
    // from host_ and host_ from registry_, and they are destroyed in reverse.
    ManualClock clock_{0};
    ScopedClockOverride clock_override_{clock_};
    test::TempDir dir_;
    AppPathConfiguration folders_{dir_.Path()};
    MachineRegistry machines_;
    QWidget frame_;
    DashboardRegistry registry_;
    DashboardHost host_{registry_, nullptr};
    DashboardLauncher launcher_{host_, &frame_};
    DashboardRotation rotation_;
};

TEST_F(ShiftDashboardKindsTest, BothOpenFromTheirCommandsWithTheirTitles)
{
    ASSERT_TRUE(launcher_.IsCommandEnabled(32951));
    ASSERT_TRUE(launcher_.OnShowDashboardCommand(32951));
    ASSERT_TRUE(launcher_.OnShowDashboardCommand(32954));
    const auto graph =
        std::dynamic_pointer_cast<CMonDispDetailedGraph>(launcher_.FindDashboard(RotatingDashboard::DetailedGraph));
    const auto timeline = std::dynamic_pointer_cast<CMonDispDetailedTimeline>(
        launcher_.FindDashboard(RotatingDashboard::DetailedTimeline));
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(graph->windowTitle(), QStringLiteral("Detailed Graph Dashboard"));
    EXPECT_EQ(timeline->windowTitle(), QStringLiteral("Detailed Timeline Dashboard"));
    EXPECT_EQ(graph->Model().MachineCount(), 0);  // no "MonList.sys": the header alone
    graph->close();
    timeline->close();
}

TEST_F(ShiftDashboardKindsTest, TheRotationAlternatesBetweenThem)
{
    rotation_.display_times[1] = 10 * kTicksPerSecond;
    rotation_.display_times[2] = 10 * kTicksPerSecond;
    // Steps exactly 10 seconds apart find the current display time used up, so the index goes 1, 2
    // and back to 1.
    EXPECT_EQ(RotateAt(100), 1);
    EXPECT_EQ(RotateAt(110), 2);
    EXPECT_EQ(RotateAt(120), 1);
    const auto graph = launcher_.FindDashboard(RotatingDashboard::DetailedGraph);
    const auto timeline = launcher_.FindDashboard(RotatingDashboard::DetailedTimeline);
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(timeline, nullptr);
    EXPECT_TRUE(graph->isVisible());
    // The timeline can still be found after its turn: rotation hides the window and does not drop
    // it.
    EXPECT_TRUE(timeline->isHidden());
    graph->close();
    timeline->close();
}

}  // namespace
}  // namespace ovra
