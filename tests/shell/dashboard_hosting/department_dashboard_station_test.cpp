// The department dashboard opened as the frame opens it, fed by the tick and
// the remote client from a fake server.
#include "foundation/app_path_configuration.h"
#include "foundation/json_value.h"
#include "monitoring/dashboards/dashboard.h"
#include "monitoring/dashboards/dashboard_registry.h"
#include "shell/dashboard_hosting/dashboard_host.h"
#include "shell/dashboard_hosting/department_dashboard_kind.h"
#include "shell/frame_tick/main_frame_tick.h"
#include "tests/shell/remote_station.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/widget_suite.h"

#include <QEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovra {
namespace {

// Builds the fake server's data: three machines in group 0 on channels 0 to 2, each with a single
// history entry. MILL and DRILL have their cycle on, from 600 and 300 seconds before the base
// time, while LATHE is off. The expected rows follow from these values.
JsonValue Shop()
{
    JsonValue fixture;
    fixture["token"] = JsonValue("tok");
    const struct {
        const char* name;
        const char* cycle;
        int seconds_ago;
    } machines[] = {{"MILL", "ON", 600}, {"LATHE", "OFF", 500}, {"DRILL", "ON", 300}};
    int channel = 0;
    for (const auto& m : machines) {
        JsonValue machine;
        machine["name"] = JsonValue(m.name);
        machine["group"] = JsonValue(0);
        machine["channel"] = JsonValue(channel++);
        JsonValue entry;
        entry["time"] = JsonValue(1'700'000'000 - m.seconds_ago);
        entry["status"]["cycle"] = JsonValue(m.cycle);
        entry["status"]["event"]["type"] = JsonValue("production");
        machine["entries"].PushBack(std::move(entry));
        fixture["machines"].PushBack(std::move(machine));
    }
    return fixture;
}

class PaintCounter final : public QObject {
public:
    // Installed as an event filter, it sees the widget's events before the widget does.
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        // False passes the event on, so the window still paints while being counted.
        return false;
    }
};

class DepartmentDashboardStation : public test::WidgetSuite {};

TEST_F(DepartmentDashboardStation, ShowsTheWatchedMachinesAndRepaintsOnTheirChanges)
{
    test::FakeOvradncServer server(Shop());
    test::RemoteStation station({&server});
    DashboardRegistry dashboards;
    DashboardHost host(dashboards, station.client.get());
    // Only the services this path needs are set: the tick takes what the remote client received
    // and hands it to the dashboards.
    MainFrameTick::Services services;
    services.machines = &station.registry;
    services.dashboards = &dashboards;
    services.windows = &host;
    services.remote = station.client.get();
    MainFrameTick tick(std::move(services));

    test::TempDir dir;
    dir.WriteFile("_SETUP/Departments.json", R"({"departments": [{"name": "Cells", "states": ["CYCLE ON"]}]})");
    AppPathConfiguration folders(dir.Path());
    DashboardDepartments departments;
    const auto window = std::dynamic_pointer_cast<CMonDispDepartment>(ShowDepartmentDashboard(
        host, nullptr, {&folders, &station.registry, nullptr, nullptr, &departments}));
    ASSERT_NE(window, nullptr);

    // A request is counted when the server gets it, before the client has dealt with the answer.
    // Waiting for no running exchange as well makes sure that the data has arrived.
    const auto histories_in = [&](std::size_t count) {
        return test::Eventually([&] {
            return test::CountRequests(server, "GET", "/api/machine/history") == count &&
                   station.client->RunningHistoryExchanges() == 0;
        });
    };
    const auto shown = [&] {
        std::vector<MachineSpecifier> machines;
        for (const DepartmentRow& row : window->Model().Rows()) {
            machines.push_back(row.machine);
        }
        return machines;
    };

    // Three requests, one history per machine.
    ASSERT_TRUE(histories_in(3));  // registering brought the server online
    tick.OnTimer();
    // The last number is the channel: DRILL (2) changed 300 seconds ago and comes before MILL (0)
    // at 600. LATHE is missing because its cycle is off.
    EXPECT_EQ(shown(), (std::vector<MachineSpecifier>{{0, 0, 2}, {0, 0, 0}}));  // newest first

    test::ProcessPendingEvents();  // the window is exposed: repaints paint
    // Attached only after the first paints are done, so those are not counted.
    PaintCounter counter(*window);
    // The client must be on the websocket before the push, which otherwise would have nobody to
    // reach.
    ASSERT_TRUE(server.WaitForWebsocketMessages(1, test::kWait));
    ASSERT_EQ(server.PushMachineChange("LATHE"), 1u);
    // The change makes the client fetch one more history, 3 + 1 = 4, and not all three again.
    ASSERT_TRUE(histories_in(4));
    tick.OnTimer();
    // The tick has also run the processing pass, so the change no longer waits in the queue.
    EXPECT_EQ(window->m_dashboard->QueuedEvents(), 0u);
    // The tick asks for the paint; the event loop makes it.
    EXPECT_TRUE(test::Eventually([&] {
        test::ProcessPendingEvents();
        return counter.paints >= 1;
    }));
    window->close();
}

}  // namespace
}  // namespace ovra
