// fake_ovradnc_server <fixture.json> [port] [--machines N] [--churn SECONDS]:
// serves the fixture on the loopback address until interrupted, so a station
// can be pointed at it.
//
// --machines N replaces the fixture's machines by N of its own ("MCH 1" ...,
// group and channel in order, the fixture's first department, a board online,
// a cycle running since an hour ago). --churn SECONDS makes one machine after
// the other change state every that many seconds: a history entry is added
// and the change pushed, as a busy shop does. A station that connects is told
// the generated machines' shift. For soak and idle runs by hand.
//
// Prints one line per answered request ("POST /api/login"), for whoever
// watches the station talk.
#include "tests/support/fake_server/fake_ovradnc_server.h"

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

std::optional<unsigned> Number(std::string_view text, unsigned most) {
    unsigned value = 0;
    auto [next, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || next != text.data() + text.size() || value > most) {
        return std::nullopt;
    }
    return value;
}

std::string MachineName(unsigned index) { return "MCH " + std::to_string(index + 1); }

std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

ovra::JsonValue StatusEntry(std::int64_t time, bool cycle_on, unsigned count) {
    ovra::JsonValue entry;
    entry["time"] = ovra::JsonValue(time);
    // In production, as a shop's machines mostly are: without an event the
    // station would take the status for no monitoring at all.
    entry["status"]["event"]["type"] = ovra::JsonValue("production");
    entry["status"]["cycle"] = ovra::JsonValue(cycle_on ? "ON" : "OFF");
    entry["status"]["cycle_count"] = ovra::JsonValue(static_cast<std::int64_t>(count));
    return entry;
}

void ReplaceMachines(ovra::JsonValue& fixture, unsigned count) {
    const std::string department = fixture.Member("depts").At(0).Member("name").AsString("");
    ovra::JsonValue machines(ovra::JsonArray{});
    for (unsigned i = 0; i < count; ++i) {
        ovra::JsonValue machine;
        machine["name"] = ovra::JsonValue(MachineName(i));
        machine["group"] = ovra::JsonValue(static_cast<std::int64_t>(i / 8));
        machine["channel"] = ovra::JsonValue(static_cast<std::int64_t>(i % 8));
        if (!department.empty()) {
            machine["dept"] = ovra::JsonValue(department);
        }
        ovra::JsonValue board;
        board["type"] = ovra::JsonValue("board");
        board["online"] = ovra::JsonValue(true);
        machine["hardware"]["ovra"].PushBack(std::move(board));
        machine["entries"].PushBack(StatusEntry(Now() - 3600, true, 0));
        machines.PushBack(std::move(machine));
    }
    fixture["machines"] = std::move(machines);
}

}  // namespace

int main(int argc, char** argv) {
    const char* usage = "usage: %s <fixture.json> [port] [--machines N] [--churn SECONDS]\n";
    if (argc < 2) {
        std::fprintf(stderr, usage, argv[0]);
        return 2;
    }
    ovra::test::LoopbackServer::Options options;
    std::optional<unsigned> machines;
    unsigned churn_seconds = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if ((arg == "--machines" || arg == "--churn") && i + 1 < argc) {
            const auto value = Number(argv[++i], arg == "--machines" ? 128u : 3600u);
            if (!value) {
                std::fprintf(stderr, "not a count for %s: %s\n", argv[i - 1], argv[i]);
                return 2;
            }
            if (arg == "--machines") {
                machines = *value;
            } else {
                churn_seconds = *value;
            }
        } else if (i == 2 && !arg.starts_with("--")) {
            const auto port = Number(arg, 65535);
            if (!port) {
                std::fprintf(stderr, "not a port: %s\n", argv[i]);
                return 2;
            }
            options.port = static_cast<std::uint16_t>(*port);
        } else {
            std::fprintf(stderr, usage, argv[0]);
            return 2;
        }
    }
    try {
        ovra::JsonValue fixture = ovra::test::FakeOvradncServer::LoadFixture(argv[1]);
        const std::string fixture_department = fixture.Member("depts").At(0).Member("name").AsString("");
        if (machines) {
            ReplaceMachines(fixture, *machines);
        }
        ovra::test::FakeOvradncServer server(std::move(fixture), options);
        std::printf("serving %s on %s\n", argv[1], server.BaseUrl().c_str());
        std::fflush(stdout);
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        const unsigned churned = machines.value_or(0);
        const std::string department = fixture_department;
        std::size_t greeted = 0;
        std::size_t printed = 0;
        auto next_change = std::chrono::steady_clock::now() + std::chrono::seconds(churn_seconds);
        for (unsigned change = 0; g_stop == 0;) {
            // Wakes at a request, or after a tenth of a second to see a stop
            // signal and the next change.
            if (server.WaitForRequests(printed + 1, std::chrono::milliseconds(100))) {
                const std::vector<ovra::test::RecordedRequest> requests = server.Requests();
                for (; printed < requests.size(); ++printed)
                    std::printf("%s %s\n", requests[printed].method.c_str(), requests[printed].target.c_str());
                std::fflush(stdout);
            }
            // A station that opens its WebSocket (its first message) learns
            // each generated machine's shift, as a server tells it when a
            // shift begins.
            if (churned > 0 && !department.empty() &&
                server.WaitForWebsocketMessages(greeted + 1, std::chrono::milliseconds(0))) {
                ++greeted;
                for (unsigned index = 0; index < churned; ++index) {
                    server.PushShiftChange(MachineName(index), department);
                }
            }
            if (churn_seconds == 0 || churned == 0 || std::chrono::steady_clock::now() < next_change) {
                continue;
            }
            next_change += std::chrono::seconds(churn_seconds);
            const std::string name = MachineName(change % churned);
            // Each machine goes on and off cycle in turn; every off ends a part.
            const unsigned round = change / churned;
            server.AppendHistoryEntry(name, StatusEntry(Now(), round % 2 == 0, (round + 1) / 2));
            server.PushMachineChange(name);
            ++change;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
