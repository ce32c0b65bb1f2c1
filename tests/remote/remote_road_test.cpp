/*
 * Exercises the layer that sends logins, logouts, machine requests and websocket opens to the
 * configured servers. A fixture wires it to a real HTTP client, a session holding one token per
 * server index, a clock moved by hand, and recorders for the interface and the replies, while fake
 * servers on the loopback answer. Replies arrive on the client's network thread, so tests wait
 * through counters, condition variables or futures before they compare. Tokens link the calls: a
 * login stores one, later requests send it, and a logout erases it. Two closing tests cover the
 * machine name reader and the fake server itself.
 */
#include "remote/remote_road.h"

#include "foundation/clock.h"
#include "foundation/json_reader.h"
#include "foundation/session_state.h"
#include "machines/production/cycle_standard.h"
#include "machines/registry/machine_entry.h"
#include "machines/registry/machine_registry.h"
#include "remote/http_client_manager.h"
#include "remote/server_online_flags.h"
#include "tests/remote/remote_test_support.h"
#include "tests/support/fake_server/fake_ovradnc_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ovra {
namespace {

using test::FakeOvradncServer;
using test::kWait;
using test::ScriptedReply;

using test::Eventually;

// The counter is atomic because a test polls it while the reply that raises it is handled on
// another thread.
class RecordingUi final : public RemoteRoadUi {
public:
    void RequestClose() override { ++close_requests; }
    void ShowMessage(std::string) override {}
    std::atomic<int> close_requests{0};
};

// One record serves the three callbacks; what a callback does not supply stays empty, such as
// machine for a config reply and query for anything but a status reply.
struct Reply {
    std::string kind;
    std::size_t server = 0;
    MachineSpecifier machine;
    std::string query;
    std::string body;
    boost::system::error_code error;
};

class RecordingReplies final : public RemoteReplyHandlers {
public:
    void OnConfigReply(std::size_t server, std::string body, boost::system::error_code error) override {
        Add({"config", server, {}, {}, std::move(body), error});
    }
    // The server index is taken from the machine, so records of different kinds can be compared by
    // server.
    void OnMachineConfigReply(MachineSpecifier machine, std::string body, boost::system::error_code error) override {
        Add({"machine config", machine.Server(), machine, {}, std::move(body), error});
    }
    void OnMachineStatusReply(MachineSpecifier machine, std::string query, std::string body,
                              boost::system::error_code error) override {
        Add({"status", machine.Server(), machine, std::move(query), std::move(body), error});
    }
    // Stores and notifies under the mutex. A test that reads replies directly has to hold the same
    // mutex, since a further reply may be appended at that moment.
    void Add(Reply reply) {
        std::lock_guard lock(mutex);
        replies.push_back(std::move(reply));
        changed.notify_all();
    }
    // The count is the total since the fixture was built, not the number still to come: a test
    // waits for 1, sends again, then waits for 2. The predicate also covers replies that came
    // before the wait. False means that kWait ran out.
    bool WaitFor(std::size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kWait, [&] { return replies.size() >= count; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Reply> replies;
};

// One handler outcome, handed over from the network thread.
struct Outcome {
    // Can be fulfilled once; a second call of the handler would throw from set_value, so an
    // Outcome serves a single request.
    std::promise<std::pair<std::string, boost::system::error_code>> promise;
    // Must stay below promise, because members are initialised in order of declaration and this
    // one is taken from it.
    std::future<std::pair<std::string, boost::system::error_code>> future = promise.get_future();
    // The handler captures this, so the Outcome must stay in place and alive until the handler has
    // run.
    HttpResponseHandler Handler() {
        return [this](boost::urls::url, std::string body, boost::system::error_code error) {
            promise.set_value({std::move(body), error});
        };
    }
    HttpResponseStatusHandler StatusHandler() {
        return [this](boost::urls::url, std::string body, boost::system::error_code error, unsigned) {
            promise.set_value({std::move(body), error});
        };
    }
    // Call it once, as future.get() leaves the future without a state. On a timeout the returned
    // pair holds an empty error code, which looks like success to the caller, but the recorded
    // failure still fails the test.
    std::pair<std::string, boost::system::error_code> Get() {
        if (future.wait_for(kWait) != std::future_status::ready) {
            ADD_FAILURE() << "no outcome";
            return {};
        }
        return future.get();
    }
};

JsonValue Fixture(const std::string& token, bool require_token) {
    auto parsed = ParseJson(R"({"machines": [{"name": "Mill 1", "group": 0, "channel": 0, "dept": "Milling"},
                                            {"name": "Lathe \u00fc", "group": 1, "channel": 7}]})");
    parsed.value["token"] = JsonValue(token);
    parsed.value["require_token"] = JsonValue(require_token);
    return std::move(parsed.value);
}

ScriptedReply Fault(ScriptedReply::Kind kind, std::string raw = {}) {
    ScriptedReply reply;
    reply.kind = kind;
    reply.raw = std::move(raw);
    return reply;
}

struct ManualClockScope {
    // Declared before the override that refers to it, so it is destroyed after the override has
    // been taken back.
    ManualClock clock{1'000 * kTicksPerSecond};
    ScopedClockOverride installed{clock};
};

// A station with one base URL per fake server (a server may appear twice).
class RemoteRoadTest : public ::testing::Test {
protected:
    // Builds things in the order they depend on each other: flags sized to the servers, the client
    // started with their URLs, then the road with pointers to fixture members. An empty list is
    // allowed. Listing one server twice gives two indexes with separate tokens.
    void Start(std::vector<FakeOvradncServer*> servers) {
        std::vector<boost::urls::url> urls;
        for (auto* server : servers) {
            urls.emplace_back(server->BaseUrl());
        }
        flags_ = std::make_unique<ServerOnlineFlags>(urls.size());
        manager_.Start(std::move(urls));
        RemoteRoad::Services services;
        services.manager = &manager_;
        services.session = &session_;
        services.online_flags = flags_.get();
        services.ui = &ui_;
        services.replies = &replies_;
        // Looks the name up at the time of the call, so a test may add or change entries of names_
        // after Start.
        services.machine_name = [this](const MachineSpecifier& machine) -> std::optional<std::string> {
            auto found = names_.find(machine);
            if (found == names_.end()) {
                return std::nullopt;
            }
            return found->second;
        };
        road_ = RemoteRoad::Create(std::move(services));
    }

    // flags_ and road_ are declared after manager_ and so are destroyed before it. Stopping here
    // ends the network work while they still exist.
    void TearDown() override { manager_.Stop(); }

    ManualClockScope clock_;
    SessionState session_;
    RecordingUi ui_;
    RecordingReplies replies_;
    // The keys are server, group and channel, matching the groups and channels in Fixture for
    // server 0.
    std::map<MachineSpecifier, std::string> names_{{MachineSpecifier(0, 0, 0), "Mill 1"},
                                                   {MachineSpecifier(0, 1, 7), "Lathe \xC3\xBC"}};
    HttpClientManager manager_{test::QuickTimeouts()};
    std::unique_ptr<ServerOnlineFlags> flags_;
    std::shared_ptr<RemoteRoad> road_;
};

// Keeps the order in which the server lists its requests, so callers can check the sequence as
// well as the content.
std::vector<std::string> Targets(const FakeOvradncServer& server, const std::string& method) {
    std::vector<std::string> targets;
    for (const auto& request : server.Requests()) {
        if (request.method == method) {
            targets.push_back(request.target);
        }
    }
    return targets;
}

// The interval must be exceeded, not just reached. The clock starts at 1000 s: at 1045 s the
// difference is exactly 45 s and nothing happens, and one tick later the login repeats. The first
// body carries an empty token, the second the token stored from the first reply.
TEST_F(RemoteRoadTest, LoginStoresTokensAndRepeatsOnlyAfterMoreThanFortyFiveSeconds) {
    FakeOvradncServer a(Fixture("tok A", false));
    FakeOvradncServer b(Fixture("tok&B", false));
    Start({&a, &b});

    road_->LoginIfDue();
    EXPECT_EQ(road_->LastLoginTime(), 1'000 * kTicksPerSecond);
    ASSERT_TRUE(Eventually([&] { return session_.GetServerToken(0) == "tok A" && session_.GetServerToken(1) == "tok&B"; }));
    ASSERT_EQ(a.Requests().size(), 1u);
    EXPECT_EQ(a.Requests()[0].target, "/api/login?");
    EXPECT_EQ(a.Requests()[0].body, R"({"pass":"","token":"","type":"ovralt","user":""})");

    clock_.clock.Advance(RemoteRoad::kLoginInterval);  // exactly 45 s is not enough
    road_->LoginIfDue();
    EXPECT_EQ(road_->LastLoginTime(), 1'000 * kTicksPerSecond);

    clock_.clock.Advance(1);
    road_->LoginIfDue();
    EXPECT_EQ(road_->LastLoginTime(), 1'045 * kTicksPerSecond + 1);
    ASSERT_TRUE(b.WaitForRequests(2, kWait));
    EXPECT_EQ(b.Requests()[1].body, R"({"pass":"","token":"tok&B","type":"ovralt","user":""})");
    ASSERT_TRUE(a.WaitForRequests(2, kWait));
    EXPECT_EQ(a.Requests().size(), 2u);  // nothing was sent in between
}

// The clock stands at 1000 s, so a time of 0 shows that a round without servers is not recorded as
// a login.
TEST_F(RemoteRoadTest, NoServersMeansNoLoginAndNoTimeUpdate) {
    Start({});
    road_->LoginIfDue();
    EXPECT_EQ(road_->LastLoginTime(), 0);
}

// Hands replies straight to the handler, so no server is needed and index 3 serves as a plain
// session slot. Each case begins with "old", which tells an erased token from one that was never
// set. A token inside an array does not count; it must be a text member of the top-level object.
TEST_F(RemoteRoadTest, UnreadableLoginRepliesEraseTheTokenUntilTheNextRound) {
    Start({});
    const struct {
        const char* label;
        std::string body;
        boost::system::error_code error;
        std::string token;
    } cases[] = {
        {"token", R"({"token": "new"})", {}, "new"},
        {"not JSON", "<html>", {}, ""},
        {"no token", R"({"ok": true})", {}, ""},
        {"token not text", R"({"token": 5})", {}, ""},
        {"array", R"([{"token": "x"}])", {}, ""},
        {"transport error", "", boost::asio::error::connection_reset, ""},
    };
    for (const auto& c : cases) {
        session_.SetServerToken(3, "old");
        road_->OnLoginReply(3, c.body, c.error);
        EXPECT_EQ(session_.GetServerToken(3), c.token) << c.label;
    }
}

TEST_F(RemoteRoadTest, ALoginLostOnTheWayErasesTheToken) {
    FakeOvradncServer server(Fixture("tok", false));
    // The last argument limits the fault to one request, so the login of the next round is
    // answered normally.
    server.Script("POST", "/api/login", Fault(ScriptedReply::Kind::CloseWithoutReply), 1);
    Start({&server});
    session_.SetServerToken(0, "old");
    road_->LoginIfDue();
    ASSERT_TRUE(Eventually([&] { return session_.GetServerToken(0).empty(); }));

    clock_.clock.Advance(RemoteRoad::kLoginInterval + 1);
    road_->LoginIfDue();
    EXPECT_TRUE(Eventually([&] { return session_.GetServerToken(0) == "tok"; }));
}

// OnClose returns false after starting a logout, and its reply asks the interface to close, which
// is the cue to call OnClose again. Index 0 goes first, the next call skips index 1 for want of a
// token and takes index 2, and the third finds none left and returns true. Setting token 2 before
// token 0 shows that the index decides, not the order of setting.
TEST_F(RemoteRoadTest, LogoutGoesOneServerAtATimeLowestIndexFirst) {
    FakeOvradncServer server(Fixture("tok", false));
    Start({&server, &server, &server});
    session_.SetServerToken(2, "two");
    session_.SetServerToken(0, "zero one");

    EXPECT_FALSE(road_->OnClose());
    EXPECT_EQ(session_.GetServerToken(0), "");  // erased as soon as the request is sent
    ASSERT_TRUE(Eventually([&] { return ui_.close_requests == 1; }));
    EXPECT_FALSE(road_->OnClose());
    ASSERT_TRUE(Eventually([&] { return ui_.close_requests == 2; }));
    EXPECT_TRUE(road_->OnClose());
    EXPECT_EQ(Targets(server, "DELETE"),
              (std::vector<std::string>{"/api/login?token=zero%20one", "/api/login?token=two"}));
}

// A lost reply must not keep the program open, so it still leads to a close request. After the
// client is stopped no close request follows, and yet the token has to go, or OnClose would never
// return true.
TEST_F(RemoteRoadTest, LogoutReplyFailureStillClosesAndAStoppedClientErasesTheToken) {
    FakeOvradncServer server(Fixture("tok", false));
    server.Script("DELETE", "/api/login", Fault(ScriptedReply::Kind::CloseWithoutReply));
    Start({&server, &server});
    session_.SetServerToken(0, "a");
    session_.SetServerToken(1, "b");
    EXPECT_FALSE(road_->OnClose());
    ASSERT_TRUE(Eventually([&] { return ui_.close_requests == 1; }));

    manager_.Stop();
    EXPECT_FALSE(road_->OnClose());
    EXPECT_EQ(session_.GetServerToken(1), "");
    EXPECT_TRUE(road_->OnClose());
    EXPECT_EQ(ui_.close_requests, 1);
}

// Server b is flagged online and is skipped. Server a has no token and is asked with an empty one,
// while the space in "t 2" is sent as %20. The fixtures do not require a token, so both replies
// report ok.
TEST_F(RemoteRoadTest, InitializeWebsocketAsksOnlyServersThatAreNotOnline) {
    FakeOvradncServer a(Fixture("tok", false));
    FakeOvradncServer b(Fixture("tok", false));
    FakeOvradncServer c(Fixture("tok", false));
    Start({&a, &b, &c});
    flags_->Set(1, true);
    session_.SetServerToken(2, "t 2");
    road_->InitializeWebsocket();
    ASSERT_TRUE(replies_.WaitFor(2));
    EXPECT_EQ(Targets(a, "GET"), std::vector<std::string>{"/api/config?token="});
    EXPECT_TRUE(b.Requests().empty());
    EXPECT_EQ(Targets(c, "GET"), std::vector<std::string>{"/api/config?token=t%202"});
    std::lock_guard lock(replies_.mutex);
    for (const auto& reply : replies_.replies) {
        EXPECT_EQ(reply.kind, "config");
        EXPECT_NE(reply.server, 1u);
        EXPECT_NE(reply.body.find(R"("ok":true)"), std::string::npos);
    }
}

// Waiting for the first reply before sending the second request fixes their order in the list. The
// two calls that must send nothing are checked at the end, where an extra target would break the
// comparison.
TEST_F(RemoteRoadTest, MachineRequestsCarryTheConfiguredNameAndTheStatusQueryIsReused) {
    FakeOvradncServer server(Fixture("tok", false));
    Start({&server});
    session_.SetServerToken(0, "k=1");
    road_->InitializeMachine(MachineSpecifier(0, 1, 7));
    road_->InitializeMachine(MachineSpecifier(0, 16, 0));  // invalid: nothing
    road_->InitializeMachine(MachineSpecifier(0, 3, 3));   // no name: nothing
    ASSERT_TRUE(replies_.WaitFor(1));
    road_->UpdateHistory(MachineSpecifier(0, 1, 7));
    ASSERT_TRUE(replies_.WaitFor(2));

    Reply status;
    {
        // Copies the status reply under the lock, so the rest of the test can use it without
        // holding up the network thread.
        std::lock_guard lock(replies_.mutex);
        EXPECT_EQ(replies_.replies[0].kind, "machine config");
        status = replies_.replies[1];
    }
    // Both values are percent-encoded: the letter after "Lathe " becomes its two UTF-8 bytes, and
    // the = in "k=1" becomes %3D so that it cannot be read as a separator.
    const std::string query = "machine=Lathe%20%C3%BC&token=k%3D1";
    EXPECT_EQ(status.kind, "status");
    EXPECT_EQ(status.machine, MachineSpecifier(0, 1, 7));
    EXPECT_EQ(status.query, query);

    // The token changes meanwhile: the history request still carries the status request's query.
    session_.SetServerToken(0, "other");
    Outcome history;
    road_->RequestMachineHistory(status.machine, status.query, history.Handler());
    EXPECT_FALSE(history.Get().second);
    EXPECT_EQ(Targets(server, "GET"),
              (std::vector<std::string>{"/api/machine/config?" + query, "/api/machine/status?" + query,
                                        "/api/machine/history?" + query}));
}

// Each request fails for a reason found before anything is sent, and the handler must still be
// called, with an error that names that reason.
TEST_F(RemoteRoadTest, RequestsThatCannotBeSentReachTheHandlerAsErrorsOnTheNetworkThread) {
    FakeOvradncServer server(Fixture("tok", false));
    Start({&server});
    // Server 4 is beyond the single configured one. The machine needs a name here, or the request
    // would fail for the missing name instead.
    names_[MachineSpecifier(4, 0, 0)] = "Far";

    Outcome unknown_server;
    road_->SetMachineStatus(MachineSpecifier(4, 0, 0), "RUN", unknown_server.StatusHandler());
    EXPECT_EQ(unknown_server.Get().second, UnknownServerError());

    Outcome bad_path;
    // A low surrogate without its high partner is not valid UTF-16, so the path has no UTF-8 form.
    road_->QueueRemoteTransfer(TransferDirection::Tx, "Mill 1", std::u16string(1, char16_t(0xDC00)),
                               bad_path.StatusHandler());
    EXPECT_EQ(bad_path.Get().second, UnconvertiblePathError());

    // The byte FF never occurs in UTF-8, so a JSON body with this name cannot be written.
    names_[MachineSpecifier(0, 2, 2)] = "bad\xFF";
    Outcome bad_body;
    road_->SetMachinePart(MachineSpecifier(0, 2, 2), CycleStandard{}, bad_body.StatusHandler());
    EXPECT_EQ(bad_body.Get().second, UnwritableBodyError());

    EXPECT_TRUE(server.Requests().empty());
}

// Waiting for each outcome before the next call fixes the order of the three requests. The listing
// puts its values in the query, with / sent as %2F, while queueing sends them in the body and
// leaves a bare ? on the target. Bodies are compared as text, so the sorted order of the members
// matters.
TEST_F(RemoteRoadTest, UserActionsReachServerZeroWithTheirBodies) {
    FakeOvradncServer server(Fixture("tok", false));
    Start({&server});
    session_.SetServerToken(0, "t");

    Outcome listing;
    road_->ListRemoteDirectory(TransferDirection::Rx, "Mill 1", u"/progs/a b", listing.StatusHandler());
    EXPECT_EQ(listing.Get().first, R"({"files":[]})");
    Outcome queued;
    road_->QueueRemoteTransfer(TransferDirection::Tx, "Mill 1", u"/progs/O1.NC", queued.StatusHandler());
    EXPECT_EQ(queued.Get().first, "{}");
    Outcome event;
    road_->SetMachineStatus(MachineSpecifier(0, 0, 0), "SETUP", event.StatusHandler());
    EXPECT_EQ(event.Get().first, R"({"ok":true})");

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].target, "/api/machine/rx/dir?machine=Mill%201&token=t&path=%2Fprogs%2Fa%20b");
    EXPECT_EQ(requests[1].target, "/api/machine/tx/queue?");
    EXPECT_EQ(requests[1].body, R"({"machine":"Mill 1","path":"/progs/O1.NC","token":"t"})");
    EXPECT_EQ(requests[2].body, R"({"machine":"Mill 1","name":"SETUP","token":"t"})");
}

// Both indexes point to one server that requires a token, and they differ just in the token sent.
// The stale one is closed, so a push has to arrive on the other.
TEST_F(RemoteRoadTest, WebsocketSendsTheTokenFirstAndReceivesPushes) {
    FakeOvradncServer server(Fixture("tok", true));
    Start({&server, &server});
    session_.SetServerToken(0, "tok");
    session_.SetServerToken(1, "stale");
    test::WebsocketLog good;
    test::WebsocketLog refused;
    ASSERT_TRUE(road_->OpenWebsocket(0, good.Handler()));
    ASSERT_TRUE(road_->OpenWebsocket(1, refused.Handler()));
    // No URL has index 2, so opening fails at once. The log is a temporary that is gone after this
    // statement, so its handler must not be called later.
    EXPECT_FALSE(road_->OpenWebsocket(2, test::WebsocketLog().Handler()));

    ASSERT_TRUE(refused.WaitForEnd());  // a wrong token is closed at once
    ASSERT_TRUE(server.WaitForWebsocketMessages(2, kWait));
    // Every try sends a push, so more than one may arrive before the expected result; the check
    // below therefore looks at the first message.
    ASSERT_TRUE(Eventually([&] { return server.PushShiftChange("Mill 1", "Milling") == 1; }));
    ASSERT_TRUE(good.WaitForMessages(1));
    EXPECT_EQ(good.Messages()[0], R"({"machine":"Mill 1","shift":{"department":"Milling"}})");
    std::vector<std::string> firsts;
    for (const auto& request : server.Requests()) {
        firsts.insert(firsts.end(), request.websocket_messages.begin(), request.websocket_messages.end());
    }
    // The two connections may reach the server in either order, so the messages are sorted before
    // comparing; "stale" comes before "tok".
    std::sort(firsts.begin(), firsts.end());
    EXPECT_EQ(firsts, (std::vector<std::string>{R"({"token":"stale"})", R"({"token":"tok"})"}));
}

// The name is written under the entry's mutex, and the inner scope releases it before the reader
// runs, since a reader taking the same mutex would block for good. A neighbouring channel that was
// never added must give no value rather than an empty name.
TEST(RegistryMachineNameReader, ReadsTheConfiguredNameOfKnownMachinesOnly) {
    MachineRegistry registry;
    {
        MachineEntry& entry = registry.GetMachine(MachineSpecifier(1, 2, 3));
        std::lock_guard lock(entry.mutex);
        entry.configuration.name = "Mill 7";
    }
    auto read = RegistryMachineNameReader(registry);
    EXPECT_EQ(read(MachineSpecifier(1, 2, 3)), "Mill 7");
    EXPECT_EQ(read(MachineSpecifier(1, 2, 4)), std::nullopt);
}

// Checks the fake server through the plain client, so that a failure elsewhere can be told from a
// mistake in the double. The shop's token holds a space and an ampersand, which appear as %20 and
// %26 in the queries below.
TEST(FakeOvradncServer, ServesTheShopFixture) {
    FakeOvradncServer server(FakeOvradncServer::LoadFixture(OVRA_FAKE_SERVER_FIXTURE));
    HttpClientManager manager(test::QuickTimeouts());
    manager.Start({});
    const std::string base = server.BaseUrl();
    auto login = test::RunExchange(manager, HttpVerb::Post, base + "/api/login?",
                                   R"({"pass":"","token":"","type":"ovralt","user":""})");
    EXPECT_EQ(login.body, R"({"token":"tok en&1"})");
    EXPECT_EQ(test::RunExchange(manager, HttpVerb::Get, base + "/api/config?token=wrong").body,
              R"({"error":"Invalid token","ok":false})");
    // Starts with & because it is appended behind a machine parameter; the requests without one
    // spell the token out after the question mark.
    const std::string token = "&token=tok%20en%261";
    EXPECT_EQ(test::RunExchange(manager, HttpVerb::Get, base + "/api/machines?token=tok%20en%261").body,
              R"({"internal":{"Lathe \u00FC":[1,7],"Mill 1":[0,0]},"machines":["Mill 1","Lathe \u00FC"]})");
    EXPECT_EQ(test::RunExchange(manager, HttpVerb::Get, base + "/api/machine/status?machine=Mill%201" + token).body,
              R"({"hardware":{"ovra":[{"online":true,"type":"board","version":[3,1]}]}})");
    EXPECT_EQ(
        test::RunExchange(manager, HttpVerb::Get, base + "/api/machine/config?machine=Lathe%20%C3%BC" + token).body,
        R"({"dept":"Turning"})");
    EXPECT_EQ(test::RunExchange(manager, HttpVerb::Get, base + "/api/machine/config?machine=Nope" + token).body,
              R"({"error":"Unknown machine"})");

    // The broken answer is used up by the first request, so the second one gets the real
    // configuration again.
    server.Script("GET", "/api/config", Fault(ScriptedReply::Kind::Raw, "garbage"), 1);
    EXPECT_TRUE(test::RunExchange(manager, HttpVerb::Get, base + "/api/config?token=x").error);
    EXPECT_NE(test::RunExchange(manager, HttpVerb::Get, base + "/api/config?token=tok%20en%261").body.find("Milling"),
              std::string::npos);
    manager.Stop();
}

}  // namespace
}  // namespace ovra
