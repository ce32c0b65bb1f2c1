/*
 * Runs HttpClientManager against a loopback server in the same process, with handlers called on
 * the manager's network thread and checks made on the test thread. Results cross over through
 * promises, atomics and shared counters, and waits have a time limit so that a lost handler fails
 * the test instead of hanging it. Several tests stop, restart or destroy the manager with work
 * pending and check which handlers still run. Where both exist, the server is declared before the
 * manager and so outlives it. The last test covers the process-wide holder of the manager.
 */
#include "remote/http_client_holder.h"
#include "remote/http_client_manager.h"
#include "remote/websocket.h"
#include "tests/remote/remote_test_support.h"
#include "tests/support/loopback_server/loopback_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <system_error>

namespace ovra {
namespace {

using namespace std::chrono_literals;

// The websocket tests pass an empty resource and so open the bare base URL.
boost::urls::url Url(const test::LoopbackServer& server, const std::string& resource = "/x") {
    return boost::urls::url(server.BaseUrl() + resource);
}

// Counts handler calls that must not happen; shared so that a late call
// after the test body cannot touch a dead object.
struct CallCounter {
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    HttpResponseHandler Handler() const {
        // The lambda copies the shared_ptr and not this, so the number lives as long as any
        // handler does, even after the CallCounter is gone.
        return [calls = calls](auto, auto, auto) { ++*calls; };
    }
    int Count() const { return calls->load(); }
};

TEST(HttpClientManager, RefusesRequestsAndWebsocketsWhileStopped) {
    test::LoopbackServer server;
    HttpClientManager manager(test::QuickTimeouts());
    // Start comes first because a manager that was never started keeps requests for later, as the
    // next test shows; only a stopped one refuses them.
    manager.Start({});
    manager.Stop();
    EXPECT_TRUE(manager.IsStopped());

    CallCounter counter;
    const auto connection = manager.Request(HttpVerb::Get, Url(server), std::nullopt, counter.Handler());
    test::WebsocketLog log;
    const auto socket = manager.OpenWebsocket(Url(server, ""), "{}", log.Handler());
    // Refusal shows only in the expired handle: no exception, and no handler call with an error.
    EXPECT_TRUE(connection.expired());
    EXPECT_TRUE(socket.expired());

    // Nothing was sent even after a real pause, and no handler ran.
    EXPECT_FALSE(server.WaitForRequests(1, 100ms));
    EXPECT_EQ(server.AcceptedConnections(), 0u);
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_EQ(log.FinalCalls(), 0);
}

TEST(HttpClientManager, RequestsMadeBeforeStartRunOnceStarted) {
    test::LoopbackServer server;
    HttpClientManager manager(test::QuickTimeouts());
    // The request is made with no network thread running yet. It has to wait, neither refused nor
    // sent, until Start.
    auto pending = test::StartExchange(manager, HttpVerb::Get, server.BaseUrl() + "/early");
    EXPECT_FALSE(server.WaitForRequests(1, 50ms));
    manager.Start({});
    const auto result = test::Await(pending);
    EXPECT_FALSE(result.error) << result.error.message();
    // The handler ran on the manager's thread, not inside Start on this one.
    EXPECT_NE(result.thread, std::this_thread::get_id());
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].target, "/early");
}

TEST(HttpClientManager, StopHoldsInFlightExchangesAndASecondStartRunsThemOnANewThread) {
    test::LoopbackServer server;
    // The reply to "/b" leaves the server only once the manager has stopped,
    // however slow the machine.
    std::promise<void> stopped;
    // A shared_future can be copied into the replier, which a plain future cannot.
    std::shared_future<void> release = stopped.get_future().share();
    // A request is logged only once answered: the replier tells of "/b" itself.
    auto asked = std::make_shared<std::promise<void>>();
    std::future<void> b_asked = asked->get_future();
    // Lets the replier go on when the test body ends by whatever path, including the early return
    // of the ASSERT further down.
    struct Release {
        std::promise<void>& stopped;
        ~Release() {
            // On the normal path the promise is already set, and setting it again throws
            // future_error. An exception leaving a destructor would end the whole test program.
            try {
                stopped.set_value();
            } catch (const std::future_error&) {
                // released already
            }
        }
    } released_at_the_end{stopped};  // before the server's threads are joined
    test::ScriptedReply late;
    late.body = "late";
    server.SetReplier([late, release, asked](const test::RecordedRequest& request) {
        if (request.target != "/b") {
            return test::ScriptedReply{};
        }
        // A promise can be set only once, so this relies on "/b" arriving a single time: the
        // restart resumes the held exchange and does not send it again.
        asked->set_value();
        release.wait();
        return late;
    });

    HttpClientManager manager(test::QuickTimeouts());
    const std::vector<boost::urls::url> first_urls{boost::urls::url("http://10.0.0.1:8080")};
    manager.Start(first_urls);
    // A finished exchange first, so that what follows is about the stop and not about a manager
    // that never worked.
    EXPECT_FALSE(test::RunExchange(manager, HttpVerb::Get, server.BaseUrl() + "/a").error);

    auto pending = test::StartExchange(manager, HttpVerb::Get, server.BaseUrl() + "/b");
    ASSERT_EQ(b_asked.wait_for(test::kWait), std::future_status::ready);
    // Stop has to come before the promise is set. The other way round, the reply could reach its
    // handler while the manager still runs.
    manager.Stop();
    stopped.set_value();
    // The reply arrives meanwhile, but no handler may run while stopped (a
    // slow machine makes this check weaker, never wrong).
    EXPECT_EQ(pending.result.wait_for(1500ms), std::future_status::timeout);
    EXPECT_EQ(pending.calls->load(), 0);

    const std::vector<boost::urls::url> second_urls{boost::urls::url("http://10.0.0.2:8080"),
                                                    boost::urls::url("http://10.0.0.3:8080")};
    // The second Start both replaces the list of base URLs and finishes the exchange left over
    // from the first run.
    manager.Start(second_urls);
    EXPECT_EQ(manager.ServerBaseUrls(), second_urls);
    const auto result = test::Await(pending);
    EXPECT_FALSE(result.error) << result.error.message();
    EXPECT_EQ(result.body, "late");
    EXPECT_NE(result.thread, std::this_thread::get_id());

    // A request right after Start is never refused: it runs to its reply.
    // (Its handle alone would not show that: on a busy machine the exchange
    // can be over, and its connection gone, before the handle is looked at.)
    manager.Stop();
    manager.Start(second_urls);
    EXPECT_FALSE(test::RunExchange(manager, HttpVerb::Get, Url(server).buffer()).error);
}

// Repeats the step from Stop to Start, since a request that slips between the old run and the new
// one would show only now and then.
TEST(HttpClientManager, EveryRestartTakesAndRunsTheRequestMadeRightAfterIt) {
    test::LoopbackServer server;
    HttpClientManager manager(test::QuickTimeouts());
    for (int restart = 0; restart < 20; ++restart) {
        // In the first round this stops a manager that has never been started.
        manager.Stop();
        manager.Start({});
        EXPECT_FALSE(manager.IsStopped()) << restart;
        const auto result = test::RunExchange(manager, HttpVerb::Get, server.BaseUrl() + "/" + std::to_string(restart));
        ASSERT_FALSE(result.error) << restart << ": " << result.error.message();
    }
    // Each round succeeded and 20 requests were logged, so none was sent twice.
    EXPECT_EQ(server.Requests().size(), 20u);
}

TEST(HttpClientManager, DestructionWithExchangesInFlightRunsNoHandler) {
    test::LoopbackServer server;
    server.SetReplier([](const test::RecordedRequest& request) {
        test::ScriptedReply reply;
        if (request.target == "/silent") {
            reply.kind = test::ScriptedReply::Kind::Silence;
        } else {
            // Due long after the manager is gone, however slow the machine:
            // a reply that came first would rightly reach its handler.
            reply.delay = 30s;
        }
        return reply;
    });
    test::WebsocketScript script;  // stays open after the first message
    server.SetWebsocketScript(script);

    CallCounter counter;
    test::WebsocketLog log;
    // Declared outside the block, so that it can still be looked at once the manager is destroyed.
    std::weak_ptr<HttpConnection> silent_connection;
    {
        // 60 seconds keeps the manager's own deadline out of the way: a timeout would call the
        // handlers that must stay silent.
        HttpClientManager manager(test::QuickTimeouts(60s));
        manager.Start({});
        silent_connection = manager.Request(HttpVerb::Get, Url(server, "/silent"), std::nullopt, counter.Handler());
        for (int i = 0; i < 4; ++i) {
            manager.Request(HttpVerb::Get, Url(server, "/slow"), std::nullopt, counter.Handler());
        }
        manager.OpenWebsocket(Url(server, ""), "{\"hello\":1}", log.Handler());
        // The 6 are one "/silent", four "/slow" and the websocket's opening request. Destroying
        // the manager earlier would test exchanges that had not yet reached the server.
        ASSERT_TRUE(server.WaitForRequests(6, test::kWait));
        ASSERT_TRUE(server.WaitForWebsocketMessages(1, test::kWait));
        // Still alive here, so that its expiry after the block is the work of the destructor.
        EXPECT_FALSE(silent_connection.expired());
    }
    // The network thread has been joined: no handler can run from here on.
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_EQ(log.FinalCalls(), 0);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_TRUE(silent_connection.expired());
}

// Restarting has to join the network thread, and a thread cannot join itself. A handler that calls
// Start therefore gets an exception, not a deadlock.
TEST(HttpClientManager, StartOnTheNetworkThreadThrowsResourceDeadlock) {
    test::LoopbackServer server;
    HttpClientManager manager(test::QuickTimeouts());
    manager.Start({});
    std::promise<std::error_code> outcome;
    manager.Request(HttpVerb::Get, Url(server), std::nullopt, HttpResponseHandler([&](auto, auto, auto) {
                        try {
                            manager.Start({});
                            // An empty code stands for a Start that returned normally, which fails
                            // the comparison at the end.
                            outcome.set_value({});
                        } catch (const std::system_error& error) {
                            outcome.set_value(error.code());
                        }
                    }));
    auto future = outcome.get_future();
    ASSERT_EQ(future.wait_for(test::kWait), std::future_status::ready);
    EXPECT_EQ(future.get(), std::make_error_code(std::errc::resource_deadlock_would_occur));
}

// Eight chains run side by side, and each handler makes the next request of its chain. Handlers
// must never overlap, although many exchanges are open at once.
TEST(HttpClientManager, HandlersChainRequestsOneAtATime) {
    test::LoopbackServer server;
    HttpClientManager manager(test::QuickTimeouts());
    manager.Start({});
    std::atomic<int> running{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> done{0};
    std::promise<void> all_done;
    constexpr int kChains = 8;
    // The handler calls chain again by name, which needs a std::function captured by reference; a
    // lambda held in an auto variable could not name itself.
    std::function<void(int)> chain = [&](int left) {
        manager.Request(HttpVerb::Get, Url(server), std::nullopt, HttpResponseHandler([&, left](auto, auto, auto) {
                            // fetch_add returns the value before the addition, so anything but 0
                            // means another handler is still between this line and the fetch_sub.
                            if (running.fetch_add(1) != 0) {
                                ++overlaps;
                            }
                            // Stretches the handler so that an overlap, if there were one, would
                            // be likely to be seen.
                            std::this_thread::sleep_for(1ms);
                            running.fetch_sub(1);
                            // A chain ends at left == 0. Each ending chain adds 1 to done, and
                            // only the one that finds 7 there reaches 8 and sets the promise,
                            // which may be set just once.
                            if (left > 0) {
                                chain(left - 1);
                            } else if (done.fetch_add(1) + 1 == kChains) {
                                all_done.set_value();
                            }
                        }));
    };
    for (int i = 0; i < kChains; ++i) {
        chain(3);
    }
    ASSERT_EQ(all_done.get_future().wait_for(test::kWait), std::future_status::ready);
    EXPECT_EQ(overlaps.load(), 0);
    // chain(3) makes requests for left 3, 2, 1 and 0, so 8 chains make 32.
    EXPECT_EQ(server.Requests().size(), static_cast<std::size_t>(kChains * 4));
}

// Request accepts a callable with three arguments or with four, the fourth being the HTTP status,
// without wrapping it in HttpResponseHandler first.
TEST(HttpClientManager, TakesPlainLambdasWithOrWithoutTheStatus) {
    test::LoopbackServer server;
    HttpClientManager manager(test::QuickTimeouts());
    manager.Start({});
    std::promise<std::string> status_blind;
    std::promise<unsigned> with_status;
    manager.Request(HttpVerb::Get, Url(server), std::nullopt,
                    [&](boost::urls::url, std::string body, boost::system::error_code) {
                        status_blind.set_value(std::move(body));
                    });
    manager.Request(HttpVerb::Get, Url(server), std::nullopt,
                    [&](boost::urls::url, std::string, boost::system::error_code, unsigned status) {
                        with_status.set_value(status);
                    });
    // Taking the future after the request is no race: a value set earlier waits in the promise's
    // shared state.
    auto body = status_blind.get_future();
    auto status = with_status.get_future();
    ASSERT_EQ(body.wait_for(test::kWait), std::future_status::ready);
    ASSERT_EQ(status.wait_for(test::kWait), std::future_status::ready);
    // No reply was scripted, and the server's default is status 200 with an empty body.
    EXPECT_EQ(body.get(), "");
    EXPECT_EQ(status.get(), 200u);
}

// An index past the end gives a null pointer, not an exception, so callers have to check before
// they use it.
TEST(HttpClientManager, ServerBaseUrlIsNullOutsideTheList) {
    HttpClientManager manager(test::QuickTimeouts());
    manager.Start({boost::urls::url("http://192.168.0.5:8080")});
    ASSERT_NE(manager.ServerBaseUrl(0), nullptr);
    EXPECT_EQ(manager.ServerBaseUrl(0)->buffer(), "http://192.168.0.5:8080");
    EXPECT_EQ(manager.ServerBaseUrl(1), nullptr);
    // Start on a running manager is allowed and replaces the list, here with an empty one, so
    // index 0 is now outside it as well.
    manager.Start({});
    EXPECT_EQ(manager.ServerBaseUrl(0), nullptr);
}

TEST(HttpClientHolder, IsEmptyUntilSetAndHandsOutTheSameManager) {
    EXPECT_EQ(GetHttpClientManager(), nullptr);
    auto manager = std::make_shared<HttpClientManager>(test::QuickTimeouts());
    SetHttpClientManager(manager);
    EXPECT_EQ(GetHttpClientManager(), manager);
    // A weak_ptr watches the manager's lifetime without adding an owner.
    std::weak_ptr<HttpClientManager> watch = manager;
    manager.reset();
    // The local owner is gone, so the holder alone keeps the manager alive.
    EXPECT_FALSE(watch.expired());
    // Drops the last owner, which destroys the manager. It also leaves the process-wide holder
    // empty, as the first check of this test expects to find it.
    SetHttpClientManager(nullptr);
    EXPECT_EQ(GetHttpClientManager(), nullptr);
    EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace ovra
