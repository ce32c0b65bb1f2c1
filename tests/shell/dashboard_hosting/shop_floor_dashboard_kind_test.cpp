/*
 * Opens the shop-floor dashboard by its command, through a launcher that has been given only this
 * kind, and checks its title, its rectangle and its stay in the registry. Closing the window ends
 * that stay, and the layout file is looked for afterwards.
 */
#include "shell/dashboard_hosting/shop_floor_dashboard_kind.h"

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

class ShopFloorDashboardKindTest : public test::WidgetSuite {};

TEST_F(ShopFloorDashboardKindTest, TheShopFloorDashboardOpensFromItsCommandAtItsSavedPlace)
{
    test::TempDir dir;
    AppPathConfiguration folders(dir.Path());
    MachineRegistry machines;
    QWidget frame;
    frame.resize(800, 600);
    DashboardRegistry registry;
    DashboardHost host(registry, nullptr);
    DashboardLauncher launcher(host, &frame);
    launcher.AddKind(ShopFloorDashboardKind({&folders, &machines, nullptr, nullptr, nullptr}));

    ASSERT_TRUE(launcher.IsCommandEnabled(CMonDispGraph::kCommand));
    ASSERT_TRUE(launcher.OnShowDashboardCommand(CMonDispGraph::kCommand));
    const auto window = std::dynamic_pointer_cast<CMonDispGraph>(launcher.FindDashboard(RotatingDashboard::ShopFloor));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Shop-floor Dashboard"));
    // Initialize moves the frame's half-size window to the layout's rectangle.
    EXPECT_EQ(window->frameGeometry(), QRect(0, 0, 600, 400));
    EXPECT_EQ(registry.Count(), 1u);
    window->close();
    // The shared pointer still holds the window here, so the count falls to 0 through close()
    // itself and not through the window's destruction.
    EXPECT_EQ(registry.Count(), 0u);
    // Checked after the close, so it holds whether opening or closing the window wrote the file.
    EXPECT_TRUE(std::filesystem::exists(folders.GetSetupFolder() / "mgpos.json"));
}

}  // namespace
}  // namespace ovra
