/*
 * Tests the frame's periodic tick by calling OnTimer by hand, so each check knows exactly how many
 * ticks have passed. One tick collects the changed flags of the machines, posts them to the
 * dashboards, lets the remote client log in or retry, keeps menus and toolbars in step, and
 * handles the command file and the dashboard rotation. What the tick works on is passed in as
 * services, and each test supplies only the ones it needs. Time comes from the station's own
 * clock, which moves only when advanced, while network replies arrive on their own and are waited
 * for.
 */
#include "shell/frame_tick/main_frame_tick.h"

#include "machines/registry/locked_machine.h"
#include "monitoring/dashboards/dashboard.h"
#include "monitoring/dashboards/dashboard_registry.h"
#include "shell/dashboard_hosting/dashboard_host.h"
#include "shell/frame_tick/frame_menu_sink.h"
#include "shell/frame_tick/remote_menu_flags.h"
#include "shell/frame_tick/remote_menus.h"
#include "tests/shell/recording_dashboard.h"
#include "tests/shell/remote_station.h"
#include "tests/support/temp_dir.h"
#include "tests/support/widget_suite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace ovra {
namespace {

using namespace std::chrono_literals;
using test::RemoteStation;

// The temporary LockedMachine lives to the end of the statement, so the flag is written under the
// machine's lock.
void SetChanged(MachineRegistry& registry, const MachineSpecifier& machine)
{
    LockedMachine(registry.GetMachine(machine)).Runtime().changed = 1;
}

// The services every test here shares; the rest stay at their defaults until a test fills them in.
// They point into the station and the registry, so both must outlive the tick.
MainFrameTick::Services Basic(RemoteStation& station, DashboardRegistry& dashboards)
{
    MainFrameTick::Services services;
    services.machines = &station.registry;
    services.dashboards = &dashboards;
    services.remote = station.client.get();
    return services;
}

// --- changed machines and dashboard windows ---

class FrameTickWindows : public test::WidgetSuite {};

TEST_F(FrameTickWindows, ChangedMachinesReachEveryOpenDashboardOnTheNextTick)
{
    RemoteStation station({nullptr, nullptr, nullptr});
    DashboardRegistry dashboards;
    DashboardHost host(dashboards, station.client.get());
    std::vector<std::string> calls;
    auto first = std::make_shared<test::RecordingDashboard>("first", &calls);
    auto second = std::make_shared<test::RecordingDashboard>("second", &calls);
    host.RegisterDashboardWindow(first);
    host.RegisterDashboardWindow(second);
    MainFrameTick::Services services = Basic(station, dashboards);
    services.windows = &host;
    MainFrameTick tick(std::move(services));

    const std::vector<MachineSpecifier> changed{MachineSpecifier(0, 0, 0), MachineSpecifier(1, 2, 3),
                                                MachineSpecifier(2, 15, 7)};
    // Set in reverse, so that the ascending order seen below must come from the tick's own pass
    // and not from the order of the changes.
    for (auto it = changed.rbegin(); it != changed.rend(); ++it) {
        SetChanged(station.registry, *it);
    }
    SetChanged(station.registry, MachineSpecifier(3, 0, 0));  // a fourth server is not configured

    tick.OnTimer();
    EXPECT_EQ(first->seen, changed);
    EXPECT_EQ(second->seen, changed);
    // Two entries for three machines and two windows: each dashboard is called once per tick, in
    // the order of registration, and not once per machine.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    // The pass takes the flag away as it reads it, so a change is reported once.
    EXPECT_EQ(LockedMachine(station.registry.GetMachine(MachineSpecifier(1, 2, 3))).Runtime().changed, 0);

    tick.OnTimer();  // the flags were cleared
    // The count has not grown, so the second tick delivered nothing.
    EXPECT_EQ(first->seen.size(), changed.size());

    // Every machine of every server at once.
    first->seen.clear();
    for (std::uint16_t server = 0; server < 3; ++server) {
        for (MachineSpecifier machine(server, 0, 0); machine.IsValid(); machine.Next()) {
            SetChanged(station.registry, machine);
        }
    }
    tick.OnTimer();
    // 3 servers of 128 machines make 384 events in a single tick; none may be lost.
    ASSERT_EQ(first->seen.size(), 3 * MachineSpecifier::kMachinesPerServer);
    EXPECT_EQ(first->seen.back(), MachineSpecifier(2, 15, 7));
    // The window has drained its queue within the same tick.
    EXPECT_EQ(first->m_dashboard->QueuedEvents(), 0u);
}

// A reply handler holding one machine for long holds the tick up at that
// machine only: meanwhile the registries and every other machine stay free.
TEST(FrameTickThreads, ABusyMachineHoldsUpTheTickAtThatMachineOnly)
{
    RemoteStation station({nullptr, nullptr});
    DashboardRegistry dashboards;
    auto model = std::make_shared<Dashboard>();
    dashboards.Insert(model);
    MainFrameTick tick(Basic(station, dashboards));
    tick.OnTimer();  // the entries exist

    const MachineSpecifier busy(0, 8, 0);
    // One change before the busy machine, one on it and one behind it, so the pass can be seen to
    // start, wait and finish.
    SetChanged(station.registry, MachineSpecifier(0, 0, 1));
    SetChanged(station.registry, busy);
    SetChanged(station.registry, MachineSpecifier(1, 3, 3));
    std::promise<void> release;
    std::promise<void> held;
    std::thread holder([&] {
        // Holds the machine's lock until the lambda ends, and so through the wait for `release`.
        const LockedMachine locked(station.registry.GetMachine(busy));
        held.set_value();
        release.get_future().wait();
    });
    // The ticking thread may start only once the lock is held; otherwise the tick could get past
    // the busy machine before it is blocked.
    held.get_future().wait();
    std::thread ticking([&] { tick.OnTimer(); });
    // The tick has taken the flag of the machine before the busy one: it is
    // in its pass, and the held lock keeps it at the busy machine.
    EXPECT_TRUE(test::Eventually(
        [&] { return LockedMachine(station.registry.GetMachine(MachineSpecifier(0, 0, 1))).Runtime().changed == 0; }))
        << "the tick never reached the first changed machine";

    // Runs on a thread of its own so that the wait below can have a time limit. It locks a machine
    // the tick has passed and one it has yet to reach, then uses both registries; each step would
    // stall if the waiting tick held more than the one machine.
    auto others = std::async(std::launch::async, [&] {
        for (const MachineSpecifier machine : {MachineSpecifier(0, 0, 1), MachineSpecifier(1, 15, 7)}) {
            LockedMachine(station.registry.GetMachine(machine)).Runtime().update_flag = 1;
        }
        // A machine of a server that is not configured, so the request goes beyond the entries the
        // tick walks.
        station.registry.GetMachine(MachineSpecifier(5, 0, 0));
        dashboards.Insert(std::make_shared<Dashboard>());
        return model->QueuedEvents();
    });
    ASSERT_EQ(others.wait_for(test::kWait), std::future_status::ready);
    EXPECT_EQ(others.get(), 0u);  // nothing is posted before the pass is over

    release.set_value();
    holder.join();
    ticking.join();
    std::vector<MachineSpecifier> posted;
    // The first dashboard was there from the start and gets all three changes in machine order,
    // including the one that was held up.
    while (auto event = model->TakeEvent()) {
        posted.push_back(MachineSpecifier::FromPacked(event->machine));
    }
    EXPECT_EQ(posted, (std::vector<MachineSpecifier>{MachineSpecifier(0, 0, 1), busy, MachineSpecifier(1, 3, 3)}));
}

// --- the servers ---

TEST(FrameTickRemote, ExactlyFortyFiveSecondsAfterALoginIsNotEnoughForTheNext)
{
    test::FakeOvradncServer server;
    RemoteStation station({&server});
    DashboardRegistry dashboards;
    MainFrameTick tick(Basic(station, dashboards));

    tick.OnTimer();  // the first tick logs in at once
    // With no login before it, the first tick does not wait.
    EXPECT_EQ(station.client->Road().LastLoginTime(), RemoteStation::kStart);
    station.Advance(45s);
    tick.OnTimer();
    // Exactly 45 seconds have passed, and the interval must be exceeded, not just reached.
    EXPECT_EQ(station.client->Road().LastLoginTime(), RemoteStation::kStart);
    station.Advance(1s);
    tick.OnTimer();
    EXPECT_EQ(station.client->Road().LastLoginTime(), RemoteStation::kStart + 46 * kTicksPerSecond);
    // The login time is set within the tick, but the request reaches the server later, so the
    // count is waited for.
    ASSERT_TRUE(test::Eventually([&] { return test::CountRequests(server, "POST", "/api/login") == 2; }));
}

// An empty retry_seconds means that the server must not be asked again.
struct RetryCase {
    const char* name;
    test::ScriptedReply config_reply;
    std::vector<int> retry_seconds;  // the ticks (seconds after the first failure) that ask again
};

// Found by GoogleTest through the argument's namespace; without it a failing case would be printed
// as raw bytes.
void PrintTo(const RetryCase& c, std::ostream* out)
{
    *out << c.name;
}

class FrameTickRetryRemote : public ::testing::TestWithParam<RetryCase> {};

// The tick sends no retries of its own: a server that fails is asked again
// at the client's back-off (1 s, then doubling), one that answers garbage is
// not asked again at all.
TEST_P(FrameTickRetryRemote, AFailingServerIsAskedAgainOnlyAtTheClientsBackOff)
{
    test::FakeOvradncServer server;
    // Scripted before the client exists, so that the very first request already gets this reply.
    server.Script("GET", "/api/config", GetParam().config_reply);
    RemoteStation station({&server});
    DashboardRegistry dashboards;
    MainFrameTick tick(Basic(station, dashboards));
    const bool fails = !GetParam().retry_seconds.empty();

    // The test makes the first request itself; the tick is responsible only for those that follow.
    station.client->InitializeWebsocket();
    ASSERT_TRUE(test::Eventually([&] { return test::CountRequests(server, "GET", "/api/config") == 1; }));
    if (fails) {
        // The retry time is set only when the failure has been handled, which is after the server
        // counted the request. If the clock moved before that, the back-off would start from the
        // wrong moment.
        ASSERT_TRUE(test::Eventually([&] { return station.client->NextRetryTime(0).has_value(); }));
    }
    std::size_t expected = 1;
    Ticks delay = kTicksPerSecond;
    // Traced for the failing server: the first wait of 1 s ends at second 1, the next of 2 s at
    // second 3, and the one of 4 s at second 7. The 8 s after that would end at second 15, outside
    // the loop.
    for (int second = 1; second <= 10; ++second) {
        const std::optional<Ticks> before = station.client->NextRetryTime(0);
        station.Advance(1s);
        tick.OnTimer();
        const bool due = std::find(GetParam().retry_seconds.begin(), GetParam().retry_seconds.end(), second) !=
                         GetParam().retry_seconds.end();
        if (!due) {
            // A tick that is not due must leave the planned time as it was. For the garbage reply
            // that means no time at all, in every second.
            EXPECT_EQ(station.client->NextRetryTime(0), before) << "second " << second;
            continue;
        }
        ++expected;
        delay *= 2;
        const Ticks now = station.clock.Now();
        // Each failed retry plans the next one from the current time with twice the delay: at
        // second 1, 2 s ahead. Waiting for it also ensures that the failure was handled before the
        // clock moves again.
        ASSERT_TRUE(test::Eventually([&] { return station.client->NextRetryTime(0) == now + delay; }))
            << "second " << second;
        EXPECT_EQ(test::CountRequests(server, "GET", "/api/config"), expected);
    }
    EXPECT_FALSE(station.flags->IsOnline(0));
    EXPECT_EQ(test::CountRequests(server, "GET", "/api/config"), expected);
}

// Sets the kind and the body only; the other fields of the reply keep their defaults.
test::ScriptedReply Reply(test::ScriptedReply::Kind kind, std::string body = {})
{
    test::ScriptedReply reply;
    reply.kind = kind;
    reply.body = std::move(body);
    return reply;
}

INSTANTIATE_TEST_SUITE_P(
    Replies, FrameTickRetryRemote,
    ::testing::Values(RetryCase{"transport_error", Reply(test::ScriptedReply::Kind::CloseWithoutReply), {1, 3, 7}},
                      RetryCase{"garbage", Reply(test::ScriptedReply::Kind::Normal, "\x01{not json"), {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameTickRemote, TheMachineDisplayAsksForTheConfigurationOnItsThirdTickOncePerOpening)
{
    test::FakeOvradncServer server;
    // The server stays offline, so every ask reaches it.
    server.Script("GET", "/api/config", Reply(test::ScriptedReply::Kind::Normal, R"({"ok": false, "error": "busy"})"));
    RemoteStation station({&server});
    DashboardRegistry dashboards;
    bool display_open = false;
    MainFrameTick::Services services = Basic(station, dashboards);
    // Asked through the callback, so the test opens and closes the display by changing the local
    // variable.
    services.machine_display_open = [&] { return display_open; };
    MainFrameTick tick(std::move(services));

    std::vector<int> counters;
    // Notes the counter after every tick, so that the whole course can be compared at the end.
    const auto run = [&](int ticks) {
        for (int n = 0; n < ticks; ++n) {
            tick.OnTimer();
            counters.push_back(tick.ConnectCounter());
        }
    };
    run(1);
    display_open = true;
    run(2);
    EXPECT_EQ(test::CountRequests(server, "GET", "/api/config"), 0u);
    run(1);
    ASSERT_TRUE(test::Eventually([&] { return test::CountRequests(server, "GET", "/api/config") == 1; }));
    run(3);
    display_open = false;
    run(1);
    display_open = true;
    run(3);
    // While the display is closed the counter stands at 18. Opening it gives 19, 20 and 21, and
    // the request goes out on reaching 21. It then stays at 21 without asking again, until closing
    // takes it back to 18 and the next opening counts up once more.
    EXPECT_EQ(counters, (std::vector<int>{18, 19, 20, 21, 21, 21, 21, 18, 19, 20, 21}));
    ASSERT_TRUE(test::Eventually([&] { return test::CountRequests(server, "GET", "/api/config") == 2; }));
}

// --- menus and toolbars ---

class RecordingMenus final : public FrameMenuSink {
public:
    // The bars as they are before anything is added. A newly made object also serves the tests as
    // the picture of an untouched bar.
    RecordingMenus()
    {
        bars[FrameMenuBar::kWithoutDocuments] = {"&File", "&View", "&Tools", "&Help"};
        bars[FrameMenuBar::kWithDocuments] = {"&File", "&Edit", "&View", "&Tools", "&Window", "&Help"};
    }

    std::vector<std::string> MenuBarItems(FrameMenuBar bar) const override { return bars.at(bar); }
    // The new item takes the given index and pushes the rest back; index 0 puts it first. The
    // position must not be beyond the number of items.
    void InsertMenu(FrameMenuBar bar, int position, const MenuDefinition& menu) override
    {
        auto& items = bars[bar];
        items.insert(items.begin() + position, menu.title);
    }
    // Keeps the last state for each command. Commands never set are absent, so comparing the whole
    // map also shows that no other button was touched.
    void SetEditToolbarButtonVisible(int command, bool visible) override { buttons[command] = visible; }
    void HideMonitoringToolbar() override { ++monitoring_hidden; }
    void RecalcLayout() override { ++layouts; }
    void RedrawMenuBar(FrameMenuBar bar) override { ++redraws[bar]; }

    std::map<FrameMenuBar, std::vector<std::string>> bars;
    std::map<int, bool> buttons;
    int monitoring_hidden = 0;
    int layouts = 0;
    std::map<FrameMenuBar, int> redraws;
};

class FrameTickMenus : public ::testing::Test {
protected:
    FrameTickMenus()
    {
        MainFrameTick::Services services = Basic(station_, dashboards_);
        services.menus = &menus_;
        // The tick reads the request bits through this pointer and writes its progress back, which
        // the tests then see in flags_.
        services.remote_menu_flags = &flags_;
        // Read anew through the callback, so assigning documents_ between ticks switches the menu
        // bar that counts as shown.
        services.open_documents = [this] { return documents_; };
        tick_ = std::make_unique<MainFrameTick>(std::move(services));
    }

    RemoteStation station_{{nullptr}};
    DashboardRegistry dashboards_;
    RecordingMenus menus_;
    int flags_ = 0;
    std::size_t documents_ = 0;
    // Declared last and therefore destroyed first, while everything it points to still exists.
    std::unique_ptr<MainFrameTick> tick_;
};

TEST_F(FrameTickMenus, WithoutAServerTheRemoteBarsStayHiddenEveryTick)
{
    for (int n = 0; n < 3; ++n) {
        tick_->OnTimer();
    }
    // Without remote menus the hiding and the new layout are repeated on each of the three ticks.
    EXPECT_EQ(menus_.monitoring_hidden, 3);
    EXPECT_EQ(menus_.layouts, 3);
    EXPECT_EQ(menus_.buttons, (std::map<int, bool>{{remote_command::kReceive, true},
                                                   {remote_command::kTransmit, true},
                                                   {remote_command::kDisplayAllMachines, false}}));
    // Both bars are still as they were constructed.
    EXPECT_EQ(menus_.bars, RecordingMenus().bars);
}

TEST_F(FrameTickMenus, TheMenusGoIntoTheBarShownNowAndIntoTheOtherOneOnItsFirstTick)
{
    flags_ = RequestRemoteMenus(flags_);
    EXPECT_EQ(RequestRemoteMenus(flags_), flags_);  // asking twice changes nothing
    // With documents open, the bar for documents is the one shown.
    documents_ = 2;
    tick_->OnTimer();
    using namespace remote_menu_flag;
    // Only the shown bar has gone from requested to added; the request for the other bar is still
    // waiting.
    EXPECT_EQ(flags_, kAddWithoutDocuments | kAddedWithDocuments);
    EXPECT_EQ(menus_.bars[FrameMenuBar::kWithDocuments],
              (std::vector<std::string>{"&File", "Machines", "&Edit", "&View", "&Tools", "Monitoring", "&Window", "&Help"}));
    EXPECT_EQ(menus_.bars[FrameMenuBar::kWithoutDocuments], RecordingMenus().bars[FrameMenuBar::kWithoutDocuments]);
    EXPECT_EQ(menus_.buttons, (std::map<int, bool>{{remote_command::kReceive, false},
                                                   {remote_command::kTransmit, false},
                                                   {remote_command::kDisplayAllMachines, true}}));
    EXPECT_EQ(menus_.monitoring_hidden, 0);

    tick_->OnTimer();  // still documents: nothing more
    // The added bit keeps later ticks from inserting the menus a second time.
    EXPECT_EQ(menus_.redraws[FrameMenuBar::kWithDocuments], 1);

    documents_ = 0;
    // The first tick without documents adds the menus to the other bar, and the second must leave
    // it alone.
    tick_->OnTimer();
    tick_->OnTimer();
    EXPECT_EQ(flags_, kAddedWithoutDocuments | kAddedWithDocuments);
    EXPECT_EQ(menus_.bars[FrameMenuBar::kWithoutDocuments],
              (std::vector<std::string>{"&File", "Machines", "&View", "&Tools", "Monitoring", "&Help"}));
    EXPECT_EQ(menus_.redraws[FrameMenuBar::kWithoutDocuments], 1);
    // Four ticks but two layouts: one for each tick that inserted menus.
    EXPECT_EQ(menus_.layouts, 2);
}

// The result is the index after the matching item, or 0 when there is none, which puts the menu
// first. "&Tools" at index 1 gives 2; the ampersand and the letter case count, so "&tools" and
// "File" match nothing.
TEST(RemoteMenus, GoJustBehindTheirItemByExactTextOrFirst)
{
    const std::vector<std::string> items{"&File", "&Tools", "Tools"};
    EXPECT_EQ(PositionBehind(items, "&File"), 1);
    EXPECT_EQ(PositionBehind(items, "&Tools"), 2);
    EXPECT_EQ(PositionBehind(items, "&tools"), 0);
    EXPECT_EQ(PositionBehind(items, "File"), 0);
    EXPECT_EQ(PositionBehind({}, "&File"), 0);
}

// --- the command file and the rotation ---

struct CommandFileCase {
    const char* name;
    bool rotation;
    std::vector<std::string> opened;
    int rotations;  // in all thirteen ticks
};

void PrintTo(const CommandFileCase& c, std::ostream* out)
{
    *out << c.name;
}

class FrameTickCommandFile : public ::testing::TestWithParam<CommandFileCase> {};

TEST_P(FrameTickCommandFile, TheThirdTickTakesOverTheFileOnce)
{
    test::TempDir dir;
    // Mixes CR LF and LF, an empty line, a name with a blank and a last line without an end. Three
    // names must come out, with the empty line skipped.
    const auto command_file = dir.WriteFile("COMMAND.TXT", "/nc/a.nc\r\n\n/nc/b c.nc\n/nc/last.nc");
    RemoteStation station({nullptr});
    DashboardRegistry dashboards;
    std::vector<std::string> opened;
    int rotations = 0;
    MainFrameTick::Services services = Basic(station, dashboards);
    services.command_file = command_file;
    services.open_later = [&](std::string name) { opened.push_back(std::move(name)); };
    services.rotation_configured = [&] { return GetParam().rotation; };
    services.rotate_dashboards = [&] { ++rotations; };
    MainFrameTick tick(std::move(services));

    tick.OnTimer();
    tick.OnTimer();
    // Two ticks leave the file alone; it is taken and deleted on the third.
    EXPECT_TRUE(std::filesystem::exists(command_file));
    tick.OnTimer();
    EXPECT_FALSE(std::filesystem::exists(command_file));
    // With rotation configured the file is still deleted, but none of its names are opened.
    EXPECT_EQ(opened, GetParam().opened);

    dir.WriteFile("COMMAND.TXT", "/nc/later.nc\n");  // a later start's: left for the next run
    for (int n = 0; n < 10; ++n) {
        tick.OnTimer();
    }
    EXPECT_TRUE(std::filesystem::exists(command_file));
    EXPECT_EQ(opened, GetParam().opened);
    // 3 + 10 = 13 ticks, each of which rotates when that is configured.
    EXPECT_EQ(rotations, GetParam().rotations);
    // At 5 after 13 ticks, the counter does not go on with every tick, and the file written later
    // is not picked up.
    EXPECT_EQ(tick.StartCounter(), 5);
}

INSTANTIATE_TEST_SUITE_P(Rotation, FrameTickCommandFile,
                         ::testing::Values(CommandFileCase{"none", false, {"/nc/a.nc", "/nc/b c.nc", "/nc/last.nc"}, 0},
                                           CommandFileCase{"configured", true, {}, 13}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ovra
