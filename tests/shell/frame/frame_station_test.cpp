// The frame's monitoring side: the tick on the frame's own timer over its
// menus, toolbars and dashboard list, and the whole road against two fake
// servers of 128 machines, from the first tick to the close.
#include "foundation/json_value.h"
#include "monitoring/dashboards/dashboard_registry.h"
#include "remote/dashboard_settings.h"
#include "remote/department_shifts.h"
#include "remote/http_client_manager.h"
#include "remote/remote_server_client.h"
#include "remote/server_online_flags.h"
#include "shell/startup/pending_open_set.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_station.h"
#include "shell/frame/toolbar_high_color.h"
#include "shell/frame_tick/remote_menu_flags.h"
#include "shell/frame_tick/remote_menus.h"
#include "tests/remote/remote_test_support.h"
#include "tests/shell/frame/frame_fixture.h"
#include "tests/shell/recording_dashboard.h"
#include "tests/shell/remote_station.h"
#include "tests/shell/startup/serve_events.h"
#include "tests/support/fake_server/fake_ovradnc_server.h"

#include <QMenuBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>

namespace ovra {
namespace {

using namespace std::chrono_literals;
using test::CountRequests;
using test::FakeOvradncServer;

// One second of the frame's timer, as Qt would deliver it.
void Tick(CMainFrame& frame)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(frame.Timer(), "timeout"));
}

class FrameStationTest : public test::FrameFixture {
protected:
    CMainFrame& MakeStationFrame(MachineRegistry& machines)
    {
        CMainFrame::Services services;
        services.settings = &settings_;
        services.folders = folders_.get();
        services.machines = &machines;
        services.dashboards = &dashboards_;
        frame_ = std::make_unique<CMainFrame>(services);
        // Never shown, so never painted: Qt paints big pictures on its own
        // thread pool, which ThreadSanitizer cannot see into.
        frame_->Timer()->stop();  // the test ticks
        return *frame_;
    }

    DashboardRegistry dashboards_;
};

TEST_F(FrameStationTest, TickOnTheFrameTimerInsertsTheRemoteMenusAndRunsTheDashboards)
{
    settings_.RemoteMenuFlags = remote_menu_flag::kAddWithoutDocuments | remote_menu_flag::kAddWithDocuments;
    std::ofstream(folders_->GetCommandFilePath()) << "O1000.NC\n";
    CMainFrame& frame = MakeStationFrame(registry_);
    frame.StartStation(nullptr);
    std::vector<std::string> calls;
    auto window = std::make_shared<test::RecordingDashboard>("dashboard", &calls);
    frame.RegisterDashboardWindow(window);
    EXPECT_EQ(dashboards_.Count(), 1u);

    Tick(frame);
    EXPECT_EQ(calls, std::vector<std::string>{"dashboard"});
    const std::vector<std::string> items = frame.MenuBarItems(FrameMenuBar::kWithoutDocuments);
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0], "&File");
    EXPECT_EQ(items[1], "Machines");
    const auto tools = std::find(items.begin(), items.end(), "&Tools");
    ASSERT_NE(tools, items.end());
    ASSERT_NE(tools + 1, items.end());
    EXPECT_EQ(tools[1], "Monitoring");
    EXPECT_EQ(settings_.RemoteMenuFlags, remote_menu_flag::kAddWithDocuments | remote_menu_flag::kAddedWithoutDocuments);
    // The menu on the shown bar, its commands as the frame's actions.
    EXPECT_EQ(frame.menuBar()->actions().at(1)->text().toStdString(), "Machines");

    // "COMMAND.TXT" goes on the third tick into the files to open.
    PendingOpenSet pending;
    frame.SetPendingOpenSet(&pending, folders_->GetDropInFilePath());
    Tick(frame);
    Tick(frame);
    EXPECT_FALSE(std::filesystem::exists(folders_->GetCommandFilePath()));
    EXPECT_EQ(pending.TakeAll(), std::set<std::string>{"O1000.NC"});

    // A window the frame closed leaves the registry; the tick no longer runs it.
    window->close();
    EXPECT_EQ(dashboards_.Count(), 0u);
    calls.clear();
    Tick(frame);
    EXPECT_TRUE(calls.empty());
}

// The remote buttons of the Edit toolbar follow the remote menus, also when
// the user hides the toolbar and shows it again (View > Editor Toolbar).
TEST_F(FrameStationTest, RemoteButtonsOfTheEditToolbarFollowTheMenusAcrossItsToggle)
{
    struct Case {
        const char* name;
        int flags;
        bool remote;  // the remote menus are in: All Machines shown, transmit and receive hidden
    };
    const Case cases[] = {
        {"no server", 0, false},
        {"a server", remote_menu_flag::kAddWithoutDocuments | remote_menu_flag::kAddWithDocuments, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings_.RemoteMenuFlags = c.flags;
        CMainFrame& frame = MakeStationFrame(registry_);
        frame.StartStation(nullptr);
        frame.show();
        CToolBarHighColor* bar = frame.EditToolbar();
        const auto shown = [bar](int command) {
            QAction* action = bar->ButtonAction(command);
            QWidget* button = action != nullptr ? bar->widgetForAction(action) : nullptr;
            return button != nullptr && button->isVisible();
        };
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "first shown" : "shown again");
            ASSERT_TRUE(frame.ExecuteCommand(command_id::kToggleEditToolbar));  // shown
            Tick(frame);
            test::ProcessPendingEvents();
            ASSERT_TRUE(bar->isVisible());
            EXPECT_EQ(shown(remote_command::kDisplayAllMachines), c.remote);
            EXPECT_EQ(shown(remote_command::kTransmit), !c.remote);
            EXPECT_EQ(shown(remote_command::kReceive), !c.remote);
            EXPECT_TRUE(shown(command_id::kFileNew));
            ASSERT_TRUE(frame.ExecuteCommand(command_id::kToggleEditToolbar));  // hidden
            test::ProcessPendingEvents();
        }
        frame_.reset();
    }
}

TEST_F(FrameStationTest, MenusWaitWhileNoServerIsConfigured)
{
    settings_.RemoteMenuFlags = 0;
    CMainFrame& frame = MakeStationFrame(registry_);
    frame.StartStation(nullptr);
    frame.MonitoringToolbar()->show();
    int layouts = 0;
    QObject::connect(&frame, &CMainFrame::ToolbarButtonSizeBroadcast, [&layouts] { ++layouts; });
    const std::vector<std::string> before = frame.MenuBarItems(FrameMenuBar::kWithoutDocuments);
    Tick(frame);
    EXPECT_EQ(frame.MenuBarItems(FrameMenuBar::kWithoutDocuments), before);
    EXPECT_FALSE(frame.MonitoringToolbar()->isVisibleTo(&frame));
    QAction* transmit = frame.EditToolbar()->ButtonAction(32771);
    ASSERT_NE(transmit, nullptr);
    EXPECT_TRUE(transmit->isVisible());
    // The bars are laid out again once, not every second.
    Tick(frame);
    Tick(frame);
    EXPECT_EQ(layouts, 1);
}

// --- the whole road ---

JsonValue Shop(const std::string& prefix)
{
    JsonValue fixture;
    fixture["token"] = JsonValue("tok");
    for (unsigned n = 0; n < MachineSpecifier::kMachinesPerServer; ++n) {
        JsonValue machine;
        machine["name"] = JsonValue(prefix + std::to_string(n + 1));
        machine["group"] = JsonValue(static_cast<int>(n / 8));
        machine["channel"] = JsonValue(static_cast<int>(n % 8));
        JsonValue entry;
        entry["time"] = JsonValue(1'700'000'000 - 600);
        entry["status"]["cycle"] = JsonValue("ON");
        machine["entries"].PushBack(std::move(entry));
        fixture["machines"].PushBack(std::move(machine));
    }
    return fixture;
}

std::vector<MachineSpecifier> AllMachinesOf(std::uint16_t server)
{
    std::vector<MachineSpecifier> machines;
    for (MachineSpecifier machine(server, 0, 0); machine.IsValid(); machine.Next())
        machines.push_back(machine);
    return machines;
}

class FrameStationRemote : public FrameStationTest {
protected:
    void Connect(std::vector<FakeOvradncServer*> servers)
    {
        MakeStationFrame(registry_);
        std::vector<boost::urls::url> urls;
        for (auto* server : servers)
            urls.emplace_back(server->BaseUrl());
        flags_ = std::make_unique<ServerOnlineFlags>(urls.size());
        manager_ = std::make_unique<HttpClientManager>(test::QuickTimeouts());
        manager_->Start(std::move(urls));
        RemoteServerClient::Services services;
        services.manager = manager_.get();
        services.session = &session_;
        services.online_flags = flags_.get();
        services.ui = frame_.get();
        services.registry = &registry_;
        services.departments = &departments_;
        services.dashboard_settings = &dashboard_;
        services.logger = std::make_shared<QuietLogger>();
        client_ = RemoteServerClient::Create(std::move(services));
        frame_->StartStation(client_);
    }

    ~FrameStationRemote() override
    {
        if (client_ != nullptr)
            client_->Stop();
        manager_.reset();  // joins the network thread while the frame still exists
    }

    void Advance(std::chrono::seconds by) { clock_.Advance(by.count() * kTicksPerSecond); }

    ManualClock clock_{test::RemoteStation::kStart};
    ScopedClockOverride clock_installed_{clock_};
    SessionState session_;
    DepartmentShiftList departments_;
    DashboardSettingsGuard dashboard_;
    std::unique_ptr<ServerOnlineFlags> flags_;
    std::unique_ptr<HttpClientManager> manager_;
    std::shared_ptr<RemoteServerClient> client_;
};

TEST_F(FrameStationRemote, DashboardFollowsBothServersFromTheFirstTickToTheLogoutAtClose)
{
    FakeOvradncServer first(Shop("A"));
    FakeOvradncServer second(Shop("B"));
    Connect({&first, &second});
    CMainFrame& frame = *frame_;
    auto window = std::make_shared<test::RecordingDashboard>("dashboard");
    const auto histories_in = [&](std::size_t first_count, std::size_t second_count) {
        return test::ServeUntil([&] {
            return CountRequests(first, "GET", "/api/machine/history") == first_count &&
                   CountRequests(second, "GET", "/api/machine/history") == second_count &&
                   client_->RunningHistoryExchanges() == 0;
        });
    };
    const auto seen_sorted = [&] {
        auto seen = window->seen;
        std::sort(seen.begin(), seen.end());
        window->seen.clear();
        return seen;
    };

    // The first tick logs in; the registration brings both servers online.
    Tick(frame);
    frame.RegisterDashboardWindow(window);
    ASSERT_TRUE(histories_in(128, 128));
    ASSERT_TRUE(flags_->IsOnline(0) && flags_->IsOnline(1));
    Tick(frame);
    auto everything = AllMachinesOf(0);
    const auto of_second = AllMachinesOf(1);
    everything.insert(everything.end(), of_second.begin(), of_second.end());
    EXPECT_EQ(seen_sorted(), everything);

    // A push refreshes exactly its machine.
    ASSERT_TRUE(first.WaitForWebsocketMessages(1, test::kWait));
    ASSERT_TRUE(second.WaitForWebsocketMessages(1, test::kWait));
    ASSERT_EQ(second.PushMachineChange("B5"), 1u);
    ASSERT_TRUE(histories_in(128, 129));
    Tick(frame);
    EXPECT_EQ(seen_sorted(), std::vector<MachineSpecifier>{MachineSpecifier(1, 0, 4)});

    // A server that drops its connection goes offline and comes back through
    // the frame's tick once its wait has passed.
    ASSERT_EQ(first.CloseWebsockets(), 1u);
    ASSERT_TRUE(test::ServeUntil([&] { return client_->NextRetryTime(0).has_value(); }));
    EXPECT_FALSE(flags_->IsOnline(0));
    Advance(1s);
    Tick(frame);
    ASSERT_TRUE(histories_in(256, 129));
    EXPECT_TRUE(flags_->IsOnline(0));
    Tick(frame);
    EXPECT_EQ(seen_sorted(), AllMachinesOf(0));

    // Closing logs out of both servers, then the frame goes with its
    // dashboards; nothing reaches it afterwards.
    EXPECT_FALSE(session_.GetServerToken(0).empty());
    EXPECT_FALSE(session_.GetServerToken(1).empty());
    frame.close();
    ASSERT_TRUE(test::ServeUntil([&] { return frame.IsClosed(); }));
    EXPECT_EQ(CountRequests(first, "DELETE", "/api/login"), 1u);
    EXPECT_EQ(CountRequests(second, "DELETE", "/api/login"), 1u);
    EXPECT_EQ(dashboards_.Count(), 0u) << "the dashboards close with the frame";
    EXPECT_TRUE(frame.Station()->Host().Windows().empty());
    std::weak_ptr<test::RecordingDashboard> watched = window;
    window.reset();
    client_->Stop();
    manager_.reset();
    frame_.reset();
    EXPECT_TRUE(watched.expired()) << "the frame's list held the last reference";
    EXPECT_EQ(dashboards_.Count(), 0u);
    test::ProcessPendingEvents();
}

}  // namespace
}  // namespace ovra
