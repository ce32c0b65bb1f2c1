/*
 * Runs the command that displays all machines against a real main frame, first for the window it
 * opens and then for the requests it causes. The fixture builds the frame over a given machine
 * registry, and the display is found again through MachineDisplayWindow(), which is null while
 * none is open. The second test puts a MainFrameTick beside the frame. The two meet only in a
 * callback telling the tick whether the display is open, so the order of openings, closings and
 * ticks decides when a fake server is asked.
 */
#include "monitoring/all_machines/mch_disp.h"
#include "monitoring/dashboards/dashboard_registry.h"
#include "shell/frame/frame_command_map.h"
#include "shell/frame/machine_display_window.h"
#include "shell/frame_tick/main_frame_tick.h"
#include "shell/frame_tick/remote_menus.h"
#include "tests/remote/remote_test_support.h"
#include "tests/shell/frame/frame_fixture.h"
#include "tests/shell/remote_station.h"
#include "tests/support/ui/scripted_services.h"

#include <QAction>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace ovra {
namespace {

class AllMachinesCommandTest : public test::FrameFixture {
protected:
    // The frame is stored in the fixture's frame_, which owns it, while the registry is only
    // pointed to.
    CMainFrame& MakeFrameOver(MachineRegistry& machines)
    {
        CMainFrame::Services services;
        services.settings = &settings_;
        services.folders = folders_.get();
        services.machines = &machines;
        frame_ = std::make_unique<CMainFrame>(services);
        frame_->resize(1000, 700);
        return *frame_;
    }

    void CloseDisplay()
    {
        // Events are processed after the close so that work it queued is done before the caller
        // looks at the window pointer.
        MachineDisplayWindow()->close();
        test::ProcessPendingEvents();
    }
};

TEST_F(AllMachinesCommandTest, OpensOneDisplayAtHalfTheFrameAndOnlyRestoresItAfterwards)
{
    CMainFrame& frame = MakeFrameOver(registry_);
    ASSERT_TRUE(frame.Commands().Handles(remote_command::kDisplayAllMachines));
    ASSERT_TRUE(MachineDisplayWindow().isNull());

    ASSERT_TRUE(frame.ExecuteCommand(remote_command::kDisplayAllMachines));
    QPointer<CMchDisp> display = MachineDisplayWindow();
    ASSERT_FALSE(display.isNull());
    EXPECT_EQ(display->parentWidget(), &frame);
    EXPECT_TRUE(display->isWindow());
    EXPECT_EQ(display->windowTitle(), QStringLiteral("Machine Display"));
    EXPECT_EQ(display->pos(), QPoint(0, 0));
    // Half of the frame less one pixel each way: 1000 by 700 gives 499 by 349.
    EXPECT_EQ(display->size(), QSize(frame.width() / 2 - 1, frame.height() / 2 - 1));
    EXPECT_TRUE(display->Timer()->isActive());

    // The Edit toolbar's button (and the "Machines" menu item) share the command's action.
    display->showMinimized();
    test::ProcessPendingEvents();
    QAction* button = frame.Commands().Find(remote_command::kDisplayAllMachines);
    ASSERT_NE(button, nullptr);
    button->trigger();
    // The same pointer shows that the second run found the open window and restored it instead of
    // making another.
    EXPECT_EQ(MachineDisplayWindow(), display);
    EXPECT_FALSE(display->isMinimized());
    const QList<QWidget*> children = frame.findChildren<QWidget*>();
    EXPECT_EQ(std::count_if(children.begin(), children.end(),
                            [](QWidget* child) { return dynamic_cast<CMchDisp*>(child) != nullptr; }),
              1);

    CloseDisplay();
    // A QPointer turns null only when its object is destroyed, so closing must delete the display,
    // not just hide it.
    EXPECT_TRUE(display.isNull());
    EXPECT_TRUE(MachineDisplayWindow().isNull());
    EXPECT_TRUE(std::filesystem::exists(folders_->GetTmpFolder() / "mcdpos.sys"));

    // Closing the frame takes an open display with it.
    frame.ExecuteCommand(remote_command::kDisplayAllMachines);
    ASSERT_FALSE(MachineDisplayWindow().isNull());
    frame_.reset();
    EXPECT_TRUE(MachineDisplayWindow().isNull());
}

TEST_F(AllMachinesCommandTest, TheThirdTickAfterEachOpeningAsksTheServersForTheirConfiguration)
{
    test::FakeOvradncServer server;
    // The server stays offline, so every ask reaches it.
    test::ScriptedReply busy;
    busy.kind = test::ScriptedReply::Kind::Normal;
    busy.body = R"({"ok": false, "error": "busy"})";
    server.Script("GET", "/api/config", busy);
    test::RemoteStation station({&server});
    CMainFrame& frame = MakeFrameOver(station.registry);
    DashboardRegistry dashboards;
    MainFrameTick::Services services;
    services.machines = &station.registry;
    services.dashboards = &dashboards;
    services.remote = station.client.get();
    services.machine_display_open = [] { return !MachineDisplayWindow().isNull(); };
    MainFrameTick tick(std::move(services));

    // This tick runs with no display open and must not count towards the three that follow the
    // opening.
    tick.OnTimer();
    frame.ExecuteCommand(remote_command::kDisplayAllMachines);
    tick.OnTimer();
    tick.OnTimer();
    EXPECT_EQ(test::CountRequests(server, "GET", "/api/config"), 0u);
    tick.OnTimer();
    ASSERT_TRUE(test::Eventually([&] { return test::CountRequests(server, "GET", "/api/config") == 1; }));
    // Five more ticks with the display still open add no request, which the total at the end
    // confirms.
    for (int n = 0; n < 5; ++n) {
        tick.OnTimer();
    }
    CloseDisplay();
    // One tick has to see the display closed before it is opened again, so that counting starts
    // afresh.
    tick.OnTimer();
    frame.ExecuteCommand(remote_command::kDisplayAllMachines);
    for (int n = 0; n < 3; ++n) {
        tick.OnTimer();
    }
    ASSERT_TRUE(test::Eventually([&] { return test::CountRequests(server, "GET", "/api/config") == 2; }));
    // Two openings, two requests.
    EXPECT_EQ(test::CountRequests(server, "GET", "/api/config"), 2u);
    CloseDisplay();
}

}  // namespace
}  // namespace ovra
