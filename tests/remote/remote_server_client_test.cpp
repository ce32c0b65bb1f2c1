/*
 * Drives the remote client against fake servers on the loopback interface and checks both what the
 * servers received and what the client stored, showed or logged. The fixture wires one client to
 * real registries plus a recording UI and logger. A manual clock stands still until a test
 * advances it, so retry times and shift boundaries can be compared exactly. Replies arrive on
 * other threads, so tests poll with Eventually or block on a message before reading results. Start
 * builds the client, InitializeWebsocket sets the servers going, and TearDown stops the client
 * before its network manager is destroyed.
 */
#include "remote/remote_server_client.h"

#include "foundation/clock.h"
#include "foundation/json_reader.h"
#include "foundation/json_value.h"
#include "foundation/json_writer.h"
#include "foundation/session_state.h"
#include "machines/registry/locked_machine.h"
#include "machines/log/logger.h"
#include "machines/registry/machine_registry.h"
#include "remote/dashboard_settings.h"
#include "remote/department_shifts.h"
#include "remote/http_client_manager.h"
#include "remote/server_online_flags.h"
#include "tests/remote/remote_test_support.h"
#include "tests/support/fake_server/fake_ovradnc_server.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <boost/url/parse.hpp>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ovra {
namespace {

using test::FakeOvradncServer;
using test::LoopbackServer;
using test::ScriptedReply;

// A whole shop coming online under a sanitizer on a busy machine takes a while.
constexpr std::chrono::seconds kLongWait = test::kWait;

using test::Eventually;

// 2023-11-14 22:13:20 UTC, a Tuesday.
constexpr std::int64_t kNowSeconds = 1'700'000'000;

// Collects messages shown from the client's threads so that the test thread can wait for them one
// at a time. The mutex guards both the list and the read position.
class RecordingUi final : public RemoteRoadUi {
public:
    void RequestClose() override {}
    void ShowMessage(std::string text) override {
        std::lock_guard lock(mutex_);
        messages_.push_back(std::move(text));
        changed_.notify_all();
    }
    // The next message not yet taken, or "" after the wait.
    std::string NextMessage() {
        std::unique_lock lock(mutex_);
        // The predicate compares against taken_ rather than asking for a fresh notification, so a
        // message that arrived before this call is returned at once.
        if (!changed_.wait_for(lock, kLongWait, [&] { return messages_.size() > taken_; })) {
            return "";
        }
        // Taken messages stay in the list and only the position moves on, so Count() still
        // includes them: after three calls to NextMessage it can report 3.
        return messages_[taken_++];
    }
    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return messages_.size();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> messages_;
    std::size_t taken_ = 0;
};

// Stores each error as context followed directly by message, with no separator, so a test that
// compares whole strings checks the context as well.
class RecordingLogger final : public ILogger {
public:
    void LogError(std::string_view message, std::string context) override {
        std::lock_guard lock(mutex);
        errors.push_back(std::move(context) + std::string(message));
    }
    std::vector<std::string> Errors() {
        std::lock_guard lock(mutex);
        // Returns a copy made under the lock, which lets a test poll and compare while other
        // threads are still logging.
        return errors;
    }
    std::mutex mutex;
    std::vector<std::string> errors;
};

// A server with `count` machines named prefix + number, each with a realistic
// history of the current shift.
JsonValue Shop(const std::string& prefix, int count, int entries = 20) {
    JsonValue fixture;
    fixture["token"] = JsonValue("tok");
    // With this set the server checks the token, so it has to match the "tok" that Start gives
    // every server.
    fixture["require_token"] = JsonValue(true);
    // Days count from Sunday, so the two empty objects put the shifts on Tuesday. 21600 is 06:00
    // and runs 8 hours to 14:00; 50400 is 14:00 and runs 10 hours to midnight.
    auto depts = ParseJson(R"([{"name": "Day", "days": [{}, {}, {"shifts": [{"start": 21600, "length": 28800},
                               {"start": 50400, "length": 36000}]}]},
                               {"name": "Night"}])");
    fixture["depts"] = std::move(depts.value);
    fixture["options"]["show_job_number"] = JsonValue(true);
    // Deliberately the opposite of what the full-server test sets on the station, so that test can
    // tell whether the server's value overwrote the station's.
    fixture["options"]["pieces"] = JsonValue(false);
    for (int n = 0; n < count; ++n) {
        JsonValue machine;
        machine["name"] = JsonValue(prefix + std::to_string(n + 1));
        // Eight channels make a group, so n = 127 (the 128th machine) lands at group 15, channel
        // 7. AllChanged repeats this arithmetic and must change along with it.
        machine["group"] = JsonValue(n / 8);
        machine["channel"] = JsonValue(n % 8);
        machine["dept"] = JsonValue("Day");
        machine["override"]["feed"]["max"] = JsonValue(150);
        machine["hardware"] = ParseJson(R"({"ovra": [{"type": "PYRLO", "version": [2, 11], "online": true}]})").value;
        for (int e = 0; e < entries; ++e) {
            JsonValue entry;
            // Entries are a minute apart and start 50 minutes before now. With 20 of them the
            // last, e = 19, is 31 minutes old, so all fall inside the shift that began at 14:00.
            entry["time"] = JsonValue(kNowSeconds - 3000 + e * 60);
            // Even entries carry a status and odd ones an operator: e = 0 is ON, e = 2 is OFF, e =
            // 4 is ON again. With 20 entries the newest is "Op 19", which the full-server test
            // expects as the current operator.
            if (e % 2 == 0) {
                entry["status"]["event"]["type"] = JsonValue("production");
                entry["status"]["cycle"] = JsonValue(e % 4 == 0 ? "ON" : "OFF");
            } else {
                entry["operator"] = JsonValue("Op " + std::to_string(e));
            }
            machine["entries"].PushBack(std::move(entry));
        }
        // The first total is 10 and the first shift count 3; the difference of 7 is what the
        // full-server test expects as the carried short parts.
        machine["parts"] = ParseJson(R"({"total": [10, 4, 0, 1], "shift": [3, 6, 0, 0]})").value;
        machine["files"] = ParseJson(R"([{"name": "O1000.NC", "size": 1200}, {"name": "SUB", "folder": true}])").value;
        fixture["machines"].PushBack(std::move(machine));
    }
    return fixture;
}

// The body is ignored by callers that pass CloseWithoutReply, which is why they leave it empty.
ScriptedReply Reply(unsigned status, std::string body, ScriptedReply::Kind kind = ScriptedReply::Kind::Normal) {
    ScriptedReply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.kind = kind;
    return reply;
}

// How many requests of this path a server received, for one machine when given.
std::size_t CountRequests(const FakeOvradncServer& server, const std::string& path, const std::string& machine = {}) {
    std::size_t count = 0;
    for (const auto& request : server.Requests()) {
        // The target holds path and query together. Parsing it lets the path be compared exactly,
        // so "/api/machine" would not also match "/api/machines".
        auto url = boost::urls::parse_origin_form(request.target);
        if (!url || url->path() != path) {
            continue;
        }
        if (!machine.empty()) {
            // Looks only at the query string. A PUT that names its machine in the body, as the
            // part request does, has to be counted by path alone.
            auto found = url->params().find("machine");
            if (found == url->params().end() || (*found).value != machine) {
                continue;
            }
        }
        ++count;
    }
    return count;
}

// The clock is declared before the override that refers to it, so on destruction the override is
// removed while the clock still exists.
struct ClockScope {
    ManualClock clock{kNowSeconds * kTicksPerSecond};
    ScopedClockOverride installed{clock};
};

// Holds everything the client points to. The services are passed mostly as raw pointers, so the
// members declared above client_ have to outlive it, and reverse destruction order sees to that.
class RemoteClientTest : public ::testing::Test {
protected:
    // A server's position in the list becomes its number everywhere: in the session tokens, the
    // online flags and the machine specifiers. Tests can still script replies or replace a token
    // after this call, as long as they do so before InitializeWebsocket.
    void Start(std::vector<FakeOvradncServer*> servers, std::chrono::milliseconds listing_wait = std::chrono::seconds(5)) {
        std::vector<boost::urls::url> urls;
        for (auto* server : servers) {
            urls.emplace_back(server->BaseUrl());
        }
        for (std::size_t i = 0; i < urls.size(); ++i) {
            session_.SetServerToken(i, "tok");
        }
        // Sized before the urls are moved into the manager below, after which the vector's size
        // can no longer be relied on.
        flags_ = std::make_unique<ServerOnlineFlags>(urls.size());
        manager_ = std::make_unique<HttpClientManager>(test::QuickTimeouts());
        manager_->Start(std::move(urls));
        RemoteServerClient::Services services;
        services.manager = manager_.get();
        services.session = &session_;
        services.online_flags = flags_.get();
        services.ui = &ui_;
        services.registry = &registry_;
        services.departments = &departments_;
        services.dashboard_settings = &dashboard_;
        services.logger = logger_;
        services.listing_wait = listing_wait;
        client_ = RemoteServerClient::Create(std::move(services));
    }

    // Besides the call GoogleTest makes after each test, one test calls this itself between
    // rounds. It therefore has to tolerate a second run, with the client already stopped and the
    // manager already gone.
    void TearDown() override {
        if (client_) {
            client_->Stop();
        }
        manager_.reset();  // joins the network thread before the client goes
    }

    // Expects machines laid out as Shop places them, from group 0, channel 0 without gaps. Each
    // machine is locked only for its own check, so the client's threads can go on filling in the
    // others.
    bool AllChanged(std::uint16_t server, int count) {
        for (int n = 0; n < count; ++n) {
            const LockedMachine locked(registry_.FindMachine(MachineSpecifier(server, n / 8, n % 8)));
            if (locked.Runtime().changed == 0) {
                return false;
            }
        }
        return true;
    }

    // Brings the servers online and waits until every machine's history is in.
    void BringOnline(std::vector<std::pair<std::uint16_t, int>> machines_per_server) {
        // Starts every configured server, including any not listed in the argument; the list only
        // decides which ones are waited for.
        client_->InitializeWebsocket();
        // ASSERT_TRUE returns from the function it stands in without a value, so this helper has
        // to stay void.
        ASSERT_TRUE(Eventually([&] {
            for (auto [server, count] : machines_per_server) {
                if (!flags_->IsOnline(server) || !AllChanged(server, count)) {
                    return false;
                }
            }
            // Checked last so that no exchange is still under way when the caller starts counting
            // requests.
            return client_->RunningHistoryExchanges() == 0;
        }));
    }

    MachineEntry& Machine(std::uint16_t server, unsigned group, unsigned channel) {
        return registry_.FindMachine(MachineSpecifier(server, group, channel));
    }

    // Resets the marks left by the first history load, so that a nonzero value afterwards proves a
    // new refresh of that machine.
    void ClearChanged() {
        for (const auto& machine : registry_.ListSpecifiers()) {
            LockedMachine(registry_.FindMachine(machine)).Runtime().changed = 0;
        }
    }

    // Shift starts are seconds into the local day, so the zone is pinned to UTC; elsewhere,
    // 22:13:20 could fall into another shift or another weekday.
    test::ScopedTimeZone utc_{"UTC0"};
    ClockScope clock_;
    SessionState session_;
    RecordingUi ui_;
    std::shared_ptr<RecordingLogger> logger_ = std::make_shared<RecordingLogger>();
    MachineRegistry registry_;
    DepartmentShiftList departments_;
    DashboardSettingsGuard dashboard_;
    std::unique_ptr<ServerOnlineFlags> flags_;
    std::shared_ptr<RemoteServerClient> client_;
    std::unique_ptr<HttpClientManager> manager_;  // last: goes first, so no handler outlives the rest
};

TEST_F(RemoteClientTest, AFullServerComesOnlineWithEveryMachinesHistory) {
    FakeOvradncServer server(Shop("M", 128));
    Start({&server});
    DashboardSettings station;
    // The fixture server says pieces is false and show_job_number is true. The checks further down
    // expect the first to stay the station's and the second to come from the server.
    station.pieces = true;
    station.dashboard_font.height = 120;
    dashboard_.Replace(station);

    BringOnline({{0, 128}});
    EXPECT_TRUE(server.WaitForWebsocketMessages(1, test::kWait));
    // Every request exactly once, though the replies are read on several
    // workers at once.
    EXPECT_EQ(CountRequests(server, "/api/config"), 1u);
    EXPECT_EQ(CountRequests(server, "/api/machines"), 1u);
    EXPECT_EQ(CountRequests(server, "/api/machine/config"), 128u);
    EXPECT_EQ(CountRequests(server, "/api/machine/status"), 128u);
    EXPECT_EQ(CountRequests(server, "/api/machine/history"), 128u);
    for (const char* machine : {"M1", "M64", "M128"}) {
        EXPECT_EQ(CountRequests(server, "/api/machine/status", machine), 1u) << machine;
        EXPECT_EQ(CountRequests(server, "/api/machine/history", machine), 1u) << machine;
    }

    EXPECT_EQ(departments_.IndexOf("Night"), 1);
    const DashboardSettings settings = dashboard_.Get();
    EXPECT_TRUE(settings.pieces);  // the station's own
    EXPECT_TRUE(settings.show_job_number);
    EXPECT_EQ(settings.dashboard_font.height, 120);

    // The last place of all: 128 machines fill groups 0 to 15 with 8 channels each.
    const LockedMachine locked(Machine(0, 15, 7));
    EXPECT_EQ(locked.RawConfiguration().name, "M128");
    EXPECT_EQ(locked.RawConfiguration().monitoring.feed_override_input.max, 150);
    EXPECT_EQ(locked.RawConfiguration().monitoring.department.name, "Day");
    // The Tuesday shift from 14:00 holds the time now.
    EXPECT_EQ(locked.History().FirstTime(), (kNowSeconds - 8 * 3600 - 13 * 60 - 20) * kTicksPerSecond);
    EXPECT_EQ(locked.History().CurrentOperator(), "Op 19");
    EXPECT_EQ(locked.History().carried_counts.short_parts, 7);
    ASSERT_EQ(locked.Runtime().devices.size(), 1u);
    EXPECT_EQ(locked.Runtime().devices[0].code, 16);
}

TEST_F(RemoteClientTest, SixteenServersComeOnlineWithEachRequestOnce) {
    std::vector<std::unique_ptr<FakeOvradncServer>> servers;
    std::vector<FakeOvradncServer*> started;
    std::vector<std::pair<std::uint16_t, int>> machines;
    for (std::uint16_t i = 0; i < 16; ++i) {
        // Every server uses the same machine names, so a request sent to the wrong server would
        // upset the counts of two servers. Four history entries keep the load small.
        servers.push_back(std::make_unique<FakeOvradncServer>(Shop("M", 8, 4)));
        started.push_back(servers.back().get());
        machines.emplace_back(i, 8);
    }
    Start(started);
    BringOnline(machines);
    for (std::size_t i = 0; i < servers.size(); ++i) {
        const FakeOvradncServer& server = *servers[i];
        EXPECT_EQ(CountRequests(server, "/api/config"), 1u) << i;
        EXPECT_EQ(CountRequests(server, "/api/machines"), 1u) << i;
        for (int n = 1; n <= 8; ++n) {
            const std::string machine = "M" + std::to_string(n);
            EXPECT_EQ(CountRequests(server, "/api/machine/config", machine), 1u) << i << " " << machine;
            EXPECT_EQ(CountRequests(server, "/api/machine/status", machine), 1u) << i << " " << machine;
            EXPECT_EQ(CountRequests(server, "/api/machine/history", machine), 1u) << i << " " << machine;
        }
        const auto requests = server.Requests();
        // Counts everything except the WebSocket upgrade, so requests to unexpected paths show up
        // too: config and machine list, plus config, status and history for 8 machines, is 26.
        EXPECT_EQ(std::count_if(requests.begin(), requests.end(), [](const auto& r) { return !r.websocket; }), 2 + 3 * 8)
            << i;
    }
}

TEST_F(RemoteClientTest, APushRefreshesOnlyTheNamedMachineOfTheServerThatSentIt) {
    FakeOvradncServer first(Shop("M", 2));
    FakeOvradncServer second(Shop("M", 1));
    Start({&first, &second});
    BringOnline({{0, 2}, {1, 1}});
    ASSERT_TRUE(first.WaitForWebsocketMessages(1, test::kWait));
    ASSERT_TRUE(second.WaitForWebsocketMessages(1, test::kWait));
    // Without this the marks from BringOnline would satisfy the checks below before any push had
    // been handled.
    ClearChanged();

    // Ignored: another letter case, no text name, not JSON, an unknown machine.
    second.Loopback().PushWebsocketMessage(R"({"machine": "m1"})");
    second.Loopback().PushWebsocketMessage(R"({"machine": 1})");
    second.Loopback().PushWebsocketMessage("not json");
    // M2 exists on the first server but not on this one, so the name has to be looked up within
    // the server that sent the push.
    second.PushMachineChange("M2");
    ASSERT_EQ(second.PushShiftChange("M1", "Night"), 1u);
    ASSERT_TRUE(Eventually([&] {
        // One history request came from going online and the second from the push. The ignored
        // messages were sent earlier on the same socket.
        return CountRequests(second, "/api/machine/history", "M1") == 2 && client_->RunningHistoryExchanges() == 0;
    }));
    EXPECT_NE(LockedMachine(Machine(1, 0, 0)).Runtime().changed, 0);

    EXPECT_EQ(LockedMachine(Machine(1, 0, 0)).RawConfiguration().monitoring.department.name, "Night");
    EXPECT_EQ(LockedMachine(Machine(0, 0, 0)).RawConfiguration().monitoring.department.name, "Day");
    EXPECT_EQ(CountRequests(second, "/api/machine/status", "M1"), 2u);
    EXPECT_EQ(CountRequests(first, "/api/machine/status", "M1"), 1u);
    // Counted for all machines together: the initial request and the one for M1, hence none caused
    // by the four ignored messages.
    EXPECT_EQ(CountRequests(second, "/api/machine/status"), 2u);

    // Without a department the machine is refreshed all the same.
    ASSERT_EQ(first.PushMachineChange("M2"), 1u);
    ASSERT_TRUE(Eventually([&] {
        return CountRequests(first, "/api/machine/history", "M2") == 2 && client_->RunningHistoryExchanges() == 0;
    }));
    EXPECT_NE(LockedMachine(Machine(0, 0, 1)).Runtime().changed, 0);
    // The neighbour on the same server keeps the cleared mark, so a push refreshes one machine and
    // not the whole server.
    EXPECT_EQ(LockedMachine(Machine(0, 0, 0)).Runtime().changed, 0);
}

TEST_F(RemoteClientTest, PushesDuringAnExchangeAskForOneMoreAfterIt) {
    LoopbackServer::Options two_threads;
    two_threads.threads = 2;
    FakeOvradncServer server(Shop("M", 1), two_threads);
    Start({&server});
    server.HoldReplies("/api/machine/status");
    // Declared after the server and so destroyed before it, which releases held replies even when
    // a failed assertion leaves the test early.
    struct Release {
        FakeOvradncServer& server;
        ~Release() { server.ReleaseReplies(); }
    } release{server};

    client_->InitializeWebsocket();
    ASSERT_TRUE(Eventually([&] { return server.HeldRequests() == 1 && flags_->IsOnline(0); }));
    ASSERT_TRUE(server.WaitForWebsocketMessages(1, test::kWait));
    // The last name differs from the starting department and from the two before it, so waiting
    // for "Evening" cannot succeed until the third push is applied.
    for (const char* department : {"Night", "Day", "Evening"}) {
        ASSERT_TRUE(Eventually([&] { return server.PushShiftChange("M1", department) == 1; }));
    }
    // The last push has been handled once the third department change shows.
    ASSERT_TRUE(Eventually([&] {
        return LockedMachine(Machine(0, 0, 0)).RawConfiguration().monitoring.department.name == "Evening" &&
               client_->RunningHistoryExchanges() == 1;
    }));
    server.ReleaseReplies();

    // Stops waiting at the first zero it sees, so the running count must not touch zero between
    // the first exchange and its follow-up. The three pushes then add one exchange, making 2
    // requests of each kind instead of 4.
    ASSERT_TRUE(Eventually([&] { return client_->RunningHistoryExchanges() == 0; }));
    EXPECT_EQ(CountRequests(server, "/api/machine/status"), 2u);
    EXPECT_EQ(CountRequests(server, "/api/machine/history"), 2u);
}

TEST_F(RemoteClientTest, AClosedWebsocketTakesTheServerOfflineUntilItsRetry) {
    FakeOvradncServer server(Shop("M", 1));
    Start({&server});
    BringOnline({{0, 1}});
    ASSERT_TRUE(server.WaitForWebsocketMessages(1, test::kWait));

    ASSERT_EQ(server.CloseWebsockets(), 1u);
    ASSERT_TRUE(Eventually([&] { return !flags_->IsOnline(0); }));
    const Ticks now = clock_.clock.Now();
    // Read once without polling, so the retry time has to be in place by the time the online flag
    // drops. The manual clock has not moved, which makes the exact comparison possible.
    EXPECT_EQ(client_->NextRetryTime(0), now + RemoteServerClient::kFirstRetryDelay);

    client_->RetryServersDue();  // not yet
    EXPECT_EQ(CountRequests(server, "/api/config"), 1u);
    clock_.clock.Advance(RemoteServerClient::kFirstRetryDelay);
    client_->RetryServersDue();
    ASSERT_TRUE(Eventually([&] { return flags_->IsOnline(0); }));
    EXPECT_EQ(CountRequests(server, "/api/config"), 2u);
    // A server that is back online has no retry pending.
    EXPECT_EQ(client_->NextRetryTime(0), std::nullopt);
    ASSERT_TRUE(server.WaitForWebsocketMessages(2, test::kWait));
    ASSERT_TRUE(Eventually([&] { return server.PushMachineChange("M1") == 1; }));
}

TEST_F(RemoteClientTest, FailingServersAreRetriedLaterAndLaterButTheUserIsNotKeptWaiting) {
    FakeOvradncServer refusing(Shop("M", 1));
    refusing.Script("GET", "/api/config", Reply(200, "", ScriptedReply::Kind::CloseWithoutReply));
    FakeOvradncServer closing(Shop("M", 1));
    // This server answers its configuration request and fails only at the WebSocket. It has to
    // show the same growing delays as the other, so a good configuration reply alone must not
    // reset them.
    closing.RefuseWebsockets(true);
    Start({&refusing, &closing});

    client_->InitializeWebsocket();
    Ticks expected_delay = RemoteServerClient::kFirstRetryDelay;
    for (int attempt = 1; attempt <= 8; ++attempt) {
        SCOPED_TRACE(attempt);
        const Ticks now = clock_.clock.Now();
        for (std::size_t server : {0u, 1u}) {
            // Also exposes a retry sent too early: one made a tick before it was due would set its
            // next time a tick short of the expected value.
            ASSERT_TRUE(Eventually([&] { return client_->NextRetryTime(server) == now + expected_delay; }));
            EXPECT_FALSE(flags_->IsOnline(server));
        }
        EXPECT_EQ(CountRequests(refusing, "/api/config"), static_cast<std::size_t>(attempt));
        EXPECT_EQ(CountRequests(closing, "/api/config"), static_cast<std::size_t>(attempt));
        // Stops one tick before the retry is due, where RetryServersDue must do nothing, then
        // steps onto the exact tick, where it must act.
        clock_.clock.Advance(expected_delay - 1);
        client_->RetryServersDue();
        clock_.clock.Advance(1);
        client_->RetryServersDue();
        // The delay doubles after each failure until it reaches the maximum. Eight rounds are
        // enough only while the first delay times 256 is at least that maximum, which the check
        // after the loop confirms.
        expected_delay = std::min(expected_delay * 2, RemoteServerClient::kMaxRetryDelay);
    }
    EXPECT_EQ(expected_delay, RemoteServerClient::kMaxRetryDelay);

    // The user's own trigger goes out at once, whatever the wait.
    ASSERT_TRUE(Eventually([&] { return client_->NextRetryTime(0).has_value(); }));
    const std::size_t before = CountRequests(refusing, "/api/config");
    client_->InitializeWebsocket();
    ASSERT_TRUE(Eventually([&] { return CountRequests(refusing, "/api/config") == before + 1; }));
}

TEST_F(RemoteClientTest, AConfigurationRefusalIsLoggedAndAsksForNoMachines) {
    FakeOvradncServer server(Shop("M", 1));
    Start({&server});
    // Replaces the valid token set by Start before any request has gone out.
    session_.SetServerToken(0, "stale");
    client_->InitializeWebsocket();
    ASSERT_TRUE(Eventually([&] { return !logger_->Errors().empty(); }));
    EXPECT_EQ(logger_->Errors(), std::vector<std::string>{"Invalid token"});
    EXPECT_EQ(CountRequests(server, "/api/machines"), 0u);
    EXPECT_FALSE(flags_->IsOnline(0));
    // A refusal by a server that did answer is treated differently from a broken connection, which
    // the retry test shows being scheduled again.
    EXPECT_EQ(client_->NextRetryTime(0), std::nullopt);  // not retried by itself
}

TEST_F(RemoteClientTest, MachineListsTakeOnlyPlacesInRangeAndAskOncePerMachine) {
    FakeOvradncServer server(Shop("M", 1));
    // Only A has a usable place, and at the upper limit: group 15, channel 7. B's channel 8 is one
    // too high, C's group is negative and D's group is text. E in the list below has no place at
    // all, and 5 is not a name.
    std::string names = R"({"internal": {"A": [15, 7], "B": [3, 8], "C": [-1, 0], "D": ["1", 0]}, "machines": [)";
    // An 8 MiB list that names one machine over and over.
    for (int i = 0; i < 1'400'000; ++i) {
        names += R"("A", )";
    }
    names += R"("B", "C", "D", "E", 5]})";
    server.Script("GET", "/api/machines", Reply(200, names), 1);
    Start({&server});
    client_->InitializeWebsocket();
    // The status count is part of the condition because zero running exchanges is also true before
    // the first one has started.
    ASSERT_TRUE(Eventually([&] { return flags_->IsOnline(0) && client_->RunningHistoryExchanges() == 0 &&
                                        CountRequests(server, "/api/machine/status") == 1; }));
    EXPECT_EQ(CountRequests(server, "/api/machine/config"), 1u);
    EXPECT_EQ(LockedMachine(Machine(0, 15, 7)).RawConfiguration().name, "A");
    // The registry must hold A alone, so the rejected names leave no entries behind.
    EXPECT_EQ(registry_.ListSpecifiers(), std::vector<MachineSpecifier>{MachineSpecifier(0, 15, 7)});
}

TEST_F(RemoteClientTest, MachineListsWithoutAListLeaveTheServerOffline) {
    // In turn: no machine list, places given as an array instead of an object, an array at the top
    // level, and text that does not parse.
    for (const char* body : {R"({"internal": {}})", R"({"machines": [], "internal": []})", "[]", "not json"}) {
        SCOPED_TRACE(body);
        FakeOvradncServer server(Shop("M", 1));
        server.Script("GET", "/api/machines", Reply(200, body));
        Start({&server});
        client_->InitializeWebsocket();
        // Two requests make a round, configuration and machine list, so four mean the second round
        // has asked for its list.
        ASSERT_TRUE(server.WaitForRequests(2, test::kWait));
        // A second round: its replies are read on the server's lane after the
        // first list, so once its list is asked for, the first was read.
        client_->InitializeWebsocket();
        ASSERT_TRUE(server.WaitForRequests(4, test::kWait));
        EXPECT_FALSE(flags_->IsOnline(0));
        EXPECT_EQ(server.Requests().size(), 4u);  // no WebSocket, no machine request
        // The client has to stop and its network thread has to end before this round's server is
        // destroyed and before the next Start replaces the flags and the client.
        TearDown();
    }
}

TEST_F(RemoteClientTest, ListingsReturnEntriesOrTheFailureTheUserSees) {
    FakeOvradncServer server(Shop("M", 1));
    // InitializeWebsocket is not called in this test, so listings have to work without the server
    // having come online.
    Start({&server});
    const std::string path = "/api/machine/tx/dir";
    const struct {
        const char* name;
        std::optional<ScriptedReply> reply;
        std::string machine;
        // An empty text means the listing must succeed. The success branch then fails for any case
        // that expected an error, and the catch branch fails when the message differs.
        std::string failure;
    } cases[] = {
        {"entries", std::nullopt, "M1", ""},
        {"unknown machine", std::nullopt, "M9", "Unknown machine"},
        {"error wins over files", Reply(200, R"({"error": "Busy", "files": []})"), "M1", "Busy"},
        {"HTTP failure", Reply(500, R"({"error": "Disk full"})"), "M1", "Server replied HTTP 500: Disk full"},
        {"HTTP failure without JSON", Reply(404, "gone"), "M1", "Server replied HTTP 404"},
        {"not JSON", Reply(200, "<html>"), "M1", "Invalid reply from server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reply) {
            // Scripted for one request only, so no reply is left over for the next case.
            server.Script("GET", path, *c.reply, 1);
        }
        try {
            auto entries = client_->TransferCallables().list_tx(c.machine, u"\\progs");
            EXPECT_EQ(c.failure, "");
            // The folder has no size in the fixture and is expected to come back as 0.
            EXPECT_EQ(entries, (std::vector<DncDirectoryEntry>{{"O1000.NC", 1200, false}, {"SUB", 0, true}}));
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), c.failure);
        }
    }
    server.Script("GET", "/api/machine/rx/dir", Reply(200, "", ScriptedReply::Kind::CloseWithoutReply), 1);
    try {
        client_->TransferCallables().list_rx("M1", u"x");
        ADD_FAILURE() << "a broken connection listed";
    } catch (const std::runtime_error& error) {
        EXPECT_STRNE(error.what(), "");
        // A connection that breaks must be distinguishable from a reply that arrived but could not
        // be read.
        EXPECT_STRNE(error.what(), "Invalid reply from server");
    }
    // A failed listing is not repeated by the client itself.
    EXPECT_EQ(CountRequests(server, "/api/machine/rx/dir"), 1u);
}

TEST_F(RemoteClientTest, AListingTimesOutAndItsLateReplyChangesNothing) {
    LoopbackServer::Options two_threads;
    two_threads.threads = 2;
    FakeOvradncServer server(Shop("M", 1), two_threads);
    struct Release {
        FakeOvradncServer& server;
        ~Release() { server.ReleaseReplies(); }
    } release{server};
    // The short wait makes the held request run out quickly. It also applies to the second listing
    // below, which is why that one is repeated until it succeeds.
    Start({&server}, std::chrono::milliseconds(100));
    // Held until the listing has given up, however slow the machine.
    server.HoldReplies("/api/machine/rx/dir");
    server.Script("GET", "/api/machine/rx/dir", Reply(200, R"({"files": [{"name": "LATE"}]})"), 1);
    auto callables = client_->TransferCallables();
    try {
        callables.list_rx("M1", u"x");
        ADD_FAILURE() << "no time-out";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Remote directory listing timed out");
    }
    // The late reply goes out (a request is logged once answered) before
    // the next listing asks: its scripted body is surely the late one's.
    ASSERT_TRUE(Eventually([&] { return server.HeldRequests() == 1; }));
    server.ReleaseReplies();
    ASSERT_TRUE(Eventually([&] { return CountRequests(server, "/api/machine/rx/dir") == 1; }));
    std::vector<DncDirectoryEntry> entries;
    ASSERT_TRUE(Eventually([&] {
        try {
            entries = callables.list_rx("M1", u"x");
            return true;
        } catch (const std::runtime_error&) {
            return false;
        }
    }));
    // Two entries are the fixture's own files; the single "LATE" entry here would mean the old
    // reply had been handed to the new request.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "O1000.NC");
    // Listing failures reach the caller as exceptions and are not shown as messages as well.
    EXPECT_EQ(ui_.Count(), 0u);
}

TEST_F(RemoteClientTest, QueueRequestsShowTheirOutcome) {
    FakeOvradncServer server(Shop("M", 1));
    Start({&server});
    const std::string path = "/api/machine/rx/queue";
    const struct {
        const char* name;
        std::optional<ScriptedReply> reply;
        std::u16string file;
        std::string message;
    } cases[] = {
        {"issued", std::nullopt, u"\\progs\\O1.NC", "Request has been issued"},
        {"empty object", Reply(200, "{}"), u"a", "Request has been issued"},
        {"server error", std::nullopt, u"", "No file"},
        {"HTTP failure", Reply(403, R"({"error": "Locked"})"), u"a", "Server replied HTTP 403: Locked"},
        {"not JSON", Reply(200, "OK"), u"a", "Invalid reply from server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reply) {
            server.Script("PUT", path, *c.reply, 1);
        }
        client_->TransferCallables().queue_rx("M1", c.file);
        // Waiting for the message before the next case keeps each scripted reply and its outcome
        // together, since the queue call itself reports nothing here.
        EXPECT_EQ(ui_.NextMessage(), c.message);
    }
    client_->TransferCallables().queue_tx("M1", u"O2.NC");
    EXPECT_EQ(ui_.NextMessage(), "Request has been issued");
    EXPECT_EQ(CountRequests(server, "/api/machine/tx/queue"), 1u);
}

TEST_F(RemoteClientTest, ASetupSendsItsPartOnlyAfterTheStateChangeWasAccepted) {
    FakeOvradncServer server(Shop("M", 1));
    Start({&server});
    BringOnline({{0, 1}});
    const MachineSpecifier machine(0, 0, 0);
    CycleStandard part;
    part.part_number = "P-100";

    client_->SetMachineStatus(machine, "SETUP", part);
    // The part request follows once the event was accepted, so its arrival shows that both steps
    // ran.
    ASSERT_TRUE(Eventually([&] { return CountRequests(server, "/api/machine/part") == 1; }));
    const auto requests = server.Requests();
    // The exchanges have finished in BringOnline, so the part request is the last one logged.
    EXPECT_NE(requests.back().body.find(R"("part_number":"P-100")"), std::string::npos) << requests.back().body;
    EXPECT_NE(requests.back().body.find(R"("machine":"M1")"), std::string::npos);

    const struct {
        const char* name;
        ScriptedReply reply;
        std::string message;
    } failures[] = {
        {"not JSON", Reply(200, "done"), "Invalid reply from server"},
        {"HTTP failure", Reply(409, R"({"error": "Machine busy"})"), "Server replied HTTP 409: Machine busy"},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        server.Script("PUT", "/api/machine/event", c.reply, 1);
        client_->SetMachineStatus(machine, "SETUP", part);
        EXPECT_EQ(ui_.NextMessage(), c.message);
    }
    // Here the event succeeds and the part itself fails. The body has no error text, so the
    // message ends after the status code.
    server.Script("PUT", "/api/machine/part", Reply(500, "{}"), 1);
    client_->SetMachineStatus(machine, "SETUP", part);
    EXPECT_EQ(ui_.NextMessage(), "Server replied HTTP 500");
    client_->SetMachineStatus(machine, "RUN", std::nullopt);
    // Five events: the first setup, the two failures, the setup whose part failed, and RUN. Only
    // the first and fourth were accepted with a part to send, hence 2 part requests, and the three
    // messages are the three failures.
    ASSERT_TRUE(Eventually([&] { return CountRequests(server, "/api/machine/event") == 5; }));
    EXPECT_EQ(CountRequests(server, "/api/machine/part"), 2u);
    EXPECT_EQ(ui_.Count(), 3u);
}

TEST_F(RemoteClientTest, NothingReachesTheWindowsAfterStop) {
    LoopbackServer::Options two_threads;
    two_threads.threads = 2;
    FakeOvradncServer server(Shop("M", 1), two_threads);
    server.HoldReplies("/api/machine/rx/queue");
    struct Release {
        FakeOvradncServer& server;
        ~Release() { server.ReleaseReplies(); }
    } release{server};
    Start({&server});
    client_->TransferCallables().queue_rx("M1", u"a");
    ASSERT_TRUE(Eventually([&] { return server.HeldRequests() == 1; }));
    // Stops the client while its request is known to be waiting at the server, so the reply
    // released next can only arrive afterwards.
    client_->Stop();
    server.ReleaseReplies();
    // Long enough for the reply to be handled on an idle machine; a slower
    // one only makes the check weaker, never wrong.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(ui_.Count(), 0u);
}

}  // namespace
}  // namespace ovra
