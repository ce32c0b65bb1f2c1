/*
 * Opens the timeline dashboard by its command, through a launcher that has been given only this
 * kind, and checks its title, size and empty machine model.
 */
#include "shell/dashboard_hosting/timeline_dashboard_kind.h"

#include "foundation/app_path_configuration.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/dashboards/dashboard_registry.h"
#include "shell/dashboard_hosting/dashboard_host.h"
#include "shell/dashboard_hosting/dashboard_launcher.h"
#include "tests/support/temp_dir.h"
#include "tests/support/widget_suite.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace ovra {
namespace {

class TimelineDashboardKindTest : public test::WidgetSuite {};

TEST_F(TimelineDashboardKindTest, TheTimelineDashboardOpensFromItsCommandAtHalfTheFrame)
{
    test::TempDir dir;
    AppPathConfiguration folders(dir.Path());
    MachineRegistry machines;
    QWidget frame;
    // The frame gets its size before the command runs, as the new window's size is worked out from
    // it.
    frame.resize(800, 600);
    DashboardRegistry registry;
    DashboardHost host(registry, nullptr);
    DashboardLauncher launcher(host, &frame);
    launcher.AddKind(TimelineDashboardKind({&folders, &machines, nullptr}));

    ASSERT_TRUE(launcher.IsCommandEnabled(CMonDispTimeLine::kCommand));
    ASSERT_TRUE(launcher.OnShowDashboardCommand(CMonDispTimeLine::kCommand));
    const auto window =
        std::dynamic_pointer_cast<CMonDispTimeLine>(launcher.FindDashboard(RotatingDashboard::Timeline));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Timeline Dashboard"));
    // Half of 800 by 600 would be 400 by 300; the window is one pixel smaller each way.
    EXPECT_EQ(window->size(), QSize(399, 299));
    EXPECT_EQ(window->Model().MachineCount(), 0);  // no "MonList.sys": the bands alone
    window->close();
}

}  // namespace
}  // namespace ovra
