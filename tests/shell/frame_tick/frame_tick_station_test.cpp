// The tick, the dashboard hosting and the remote client together against two
// fake servers of 128 machines each: what a dashboard window sees.
#include "foundation/json_value.h"
#include "monitoring/dashboards/dashboard_registry.h"
#include "shell/dashboard_hosting/dashboard_host.h"
#include "shell/frame_tick/main_frame_tick.h"
#include "tests/shell/recording_dashboard.h"
#include "tests/shell/remote_station.h"
#include "tests/support/widget_suite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace ovra {
namespace {

using namespace std::chrono_literals;

// Builds a server's fixture in which the machine number fixes name, group and channel. For n = 4
// and prefix "B" that is "B5" in group 0, channel 4. Each machine has one history entry.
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

// Walks from the first machine until Next() steps past the server's last one. The result is in
// ascending order, so it can be compared with a sorted list directly.
std::vector<MachineSpecifier> AllMachinesOf(std::uint16_t server)
{
    std::vector<MachineSpecifier> machines;
    for (MachineSpecifier machine(server, 0, 0); machine.IsValid(); machine.Next()) {
        machines.push_back(machine);
    }
    return machines;
}

class FrameTickStationRemote : public test::WidgetSuite {};

TEST_F(FrameTickStationRemote, ADashboardSeesEachMachineWhoseHistoryArrivedOnTheNextTick)
{
    test::FakeOvradncServer first(Shop("A"));
    test::FakeOvradncServer second(Shop("B"));
    test::RemoteStation station({&first, &second});
    DashboardRegistry dashboards;
    DashboardHost host(dashboards, station.client.get());
    MainFrameTick::Services services;
    services.machines = &station.registry;
    services.dashboards = &dashboards;
    services.windows = &host;
    services.remote = station.client.get();
    MainFrameTick tick(std::move(services));
    auto window = std::make_shared<test::RecordingDashboard>("dashboard");

    // The counts are totals since the start, not new requests. Waiting until no exchange is
    // running as well makes sure the replies have been dealt with, so the next tick finds all
    // their changes.
    const auto histories_in = [&](std::size_t first_count, std::size_t second_count) {
        return test::Eventually([&] {
            return test::CountRequests(first, "GET", "/api/machine/history") == first_count &&
                   test::CountRequests(second, "GET", "/api/machine/history") == second_count &&
                   station.client->RunningHistoryExchanges() == 0;
        });
    };
    // Sorts, because the comparison is about which machines were seen and not about their order,
    // and clears the list so that the next call returns only what later ticks bring.
    const auto seen_sorted = [&] {
        auto seen = window->seen;
        std::sort(seen.begin(), seen.end());
        window->seen.clear();
        return seen;
    };

    host.RegisterDashboardWindow(window);  // brings both servers online
    ASSERT_TRUE(histories_in(128, 128));
    ASSERT_TRUE(station.flags->IsOnline(0) && station.flags->IsOnline(1));
    tick.OnTimer();
    auto everything = AllMachinesOf(0);
    const auto of_second = AllMachinesOf(1);
    // Machines sort by server first, so appending the second server's list keeps the whole in
    // order.
    everything.insert(everything.end(), of_second.begin(), of_second.end());
    EXPECT_EQ(seen_sorted(), everything);

    // A push refreshes exactly its machine.
    ASSERT_TRUE(first.WaitForWebsocketMessages(1, test::kWait));
    // A first message from each client shows that its websocket is up before anything is pushed
    // over it.
    ASSERT_TRUE(second.WaitForWebsocketMessages(1, test::kWait));
    ASSERT_EQ(second.PushMachineChange("B5"), 1u);
    ASSERT_TRUE(histories_in(128, 129));
    tick.OnTimer();
    // "B5" is the fifth machine: n = 4 gives group 0, channel 4 on the second server.
    EXPECT_EQ(seen_sorted(), std::vector<MachineSpecifier>{MachineSpecifier(1, 0, 4)});

    // A server that drops its connection goes offline and comes back through
    // the tick's retry once its wait has passed.
    ASSERT_EQ(first.CloseWebsockets(), 1u);
    // The client notices the drop some time later; a retry time shows that it has.
    ASSERT_TRUE(test::Eventually([&] { return station.client->NextRetryTime(0).has_value(); }));
    EXPECT_FALSE(station.flags->IsOnline(0));
    tick.OnTimer();  // its wait has not passed yet
    EXPECT_TRUE(station.client->NextRetryTime(0).has_value());
    station.Advance(1s);
    tick.OnTimer();
    // Coming back online fetches all 128 histories of the first server again, 128 + 128 = 256,
    // while the second stays at 129.
    ASSERT_TRUE(histories_in(256, 129));
    EXPECT_TRUE(station.flags->IsOnline(0));
    // The histories arrived after the last tick's pass, so it takes another tick to bring them to
    // the window.
    tick.OnTimer();
    EXPECT_EQ(seen_sorted(), AllMachinesOf(0));
}

}  // namespace
}  // namespace ovra
