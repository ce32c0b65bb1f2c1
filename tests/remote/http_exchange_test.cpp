/*
 * Looks at single HTTP exchanges from both ends: the request as the loopback server recorded it,
 * and the URL, body, error, status and thread as the handler received them. The fixture starts one
 * server and one manager per test, and the tables of cases run one after another over that pair.
 * The server's request log therefore grows from case to case, and a scripted reply has to be set
 * before its exchange starts. The deadline and IPv6 tests build their own pair because they need
 * other settings.
 */
#include "remote/http_client_manager.h"
#include "remote/tcp_endpoints.h"
#include "tests/remote/remote_test_support.h"
#include "tests/support/loopback_server/loopback_server.h"

#include <boost/asio/error.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/error.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace ovra {
namespace {

using test::ScriptedReply;
namespace http_error = boost::beast::http;

// Comparing the whole set of names also catches a field that the client adds unasked. Being a set,
// it ignores the order of the fields and folds repeated ones into one.
std::set<std::string> FieldNames(const test::RecordedRequest& request) {
    std::set<std::string> names;
    for (const auto& [name, value] : request.fields) {
        names.insert(name);
    }
    return names;
}

class HttpExchangeTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so the server is listening before the
    // manager starts. They go in reverse order, and the manager is gone before its server.
    HttpExchangeTest() : manager_(test::QuickTimeouts()) { manager_.Start({}); }

    std::string Url(const std::string& resource) const { return server_.BaseUrl() + resource; }

    test::LoopbackServer server_;
    HttpClientManager manager_;
};

// The target must go out as written: "%2B" is not decoded, a "?" with nothing behind it stays, and
// an empty path becomes "/".
TEST_F(HttpExchangeTest, SendsExactRequestLineAndOnlyTheNamedFields) {
    struct Case {
        HttpVerb verb;
        std::string resource;
        // An empty string is not the same as no body: std::string() sends "Content-Length: 0",
        // while nullopt sends no such field.
        std::optional<std::string> body;
        std::string method;
        std::string target;
    };
    const Case cases[] = {
        {HttpVerb::Get, "/api/config?token=ab%2Bc", std::nullopt, "GET", "/api/config?token=ab%2Bc"},
        {HttpVerb::Post, "/api/login?", R"({"password":"p"})", "POST", "/api/login?"},
        {HttpVerb::Put, "/api/machine/event?", R"({"machine":"Mazak 1"})", "PUT", "/api/machine/event?"},
        {HttpVerb::Put, "/api/part", std::string(), "PUT", "/api/part"},
        {HttpVerb::Delete, "/api/login?token=t", std::nullopt, "DELETE", "/api/login?token=t"},
        {HttpVerb::Get, "", std::nullopt, "GET", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " " + c.resource);
        // The log still holds the requests of earlier cases, so only its growth by one can be
        // checked.
        const auto before = server_.Requests().size();
        const auto result = test::RunExchange(manager_, c.verb, Url(c.resource), c.body);
        ASSERT_FALSE(result.error) << result.error.message();
        // Kept in a local variable, so that the reference to its last element stays valid for the
        // checks below.
        const auto requests = server_.Requests();
        ASSERT_EQ(requests.size(), before + 1);
        const auto& request = requests.back();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.target, c.target);
        // Beast writes HTTP/1.1 as 11.
        EXPECT_EQ(request.version, 11u);
        EXPECT_EQ(request.Field("Host"), "127.0.0.1:" + std::to_string(server_.Port()));
        EXPECT_EQ(request.Field("User-Agent"), "OvraDNCLT");
        if (c.body) {
            EXPECT_EQ(request.body, *c.body);
            EXPECT_EQ(request.Field("Content-Length"), std::to_string(c.body->size()));
            EXPECT_EQ(FieldNames(request), (std::set<std::string>{"Host", "User-Agent", "Content-Length"}));
        } else {
            EXPECT_EQ(FieldNames(request), (std::set<std::string>{"Host", "User-Agent"}));
        }
    }
}

// Scheme and path are brought to normal form: "HTTP" goes to lower case, "/./" and "/b/.." vanish,
// "%7e" becomes a plain "~" because it never needed escaping, and "%2f" stays escaped but in
// capitals. The server and the handler see the same form, so a handler that compares URLs must not
// expect its original text.
TEST_F(HttpExchangeTest, NormalisesTheUrlItSendsAndHandsBack) {
    const std::string port = std::to_string(server_.Port());
    const auto result = test::RunExchange(manager_, HttpVerb::Get, "HTTP://127.0.0.1:" + port + "/A/./b/../C%7e?Q=%7e%2f");
    ASSERT_FALSE(result.error) << result.error.message();
    EXPECT_EQ(result.url.buffer(), "http://127.0.0.1:" + port + "/A/C~?Q=~%2F");
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/A/C~?Q=~%2F");
}

// Host names ignore case but paths do not, so "/Api/Config" keeps its capitals.
TEST_F(HttpExchangeTest, HostNameInCapitalsIsSentAndHandedBackInLowerCase) {
    const std::string port = std::to_string(server_.Port());
    const auto result = test::RunExchange(manager_, HttpVerb::Get, "http://LOCALHOST:" + port + "/Api/Config");
    ASSERT_FALSE(result.error) << result.error.message();
    EXPECT_EQ(result.url.buffer(), "http://localhost:" + port + "/Api/Config");
    ASSERT_EQ(server_.Requests().size(), 1u);
    EXPECT_EQ(server_.Requests()[0].Field("Host"), "localhost:" + port);
}

// An HTTP error status is not a failed exchange: 404 and 500 arrive with an empty error code and
// their body. Handlers have to look at the status themselves.
TEST_F(HttpExchangeTest, HandsOverTheBodyWhateverTheStatusOrFraming) {
    struct Case {
        ScriptedReply::Kind kind;
        unsigned status;
        std::string body;
    };
    // A CloseDelimited reply announces no length, so the server's closing is its regular end and
    // not an error. The same closing after a Content-Length that was not reached is a failure, as
    // a later test shows.
    const Case cases[] = {
        {ScriptedReply::Kind::Normal, 200, R"({"ok":true})"},
        {ScriptedReply::Kind::Normal, 404, "not here"},
        {ScriptedReply::Kind::Normal, 500, R"({"error":"boom"})"},
        {ScriptedReply::Kind::Normal, 204, ""},
        {ScriptedReply::Kind::Chunked, 200, "a body sent in many small chunks"},
        {ScriptedReply::Kind::CloseDelimited, 200, "ended by the server closing"},
        {ScriptedReply::Kind::CloseDelimited, 400, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " " + std::to_string(c.status));
        ScriptedReply reply;
        reply.kind = c.kind;
        reply.status = c.status;
        reply.body = c.body;
        server_.SetReply(reply);
        const auto result = test::RunExchange(manager_, HttpVerb::Get, Url("/x"));
        EXPECT_FALSE(result.error) << result.error.message();
        EXPECT_EQ(result.body, c.body);
        EXPECT_EQ(result.status, c.status);
    }
}

// A three-argument handler is not told the status. It sees the 500 just like a 200 and can tell
// only from the body.
TEST_F(HttpExchangeTest, StatusBlindHandlerGetsTheBodyOfAnErrorStatus) {
    ScriptedReply reply;
    reply.status = 500;
    reply.body = R"({"error":1})";
    server_.SetReply(reply);
    // One promise for both values, so that the test thread gets them together from a single
    // handler call.
    std::promise<std::pair<std::string, boost::system::error_code>> promise;
    auto future = promise.get_future();
    manager_.Request(HttpVerb::Get, boost::urls::url(Url("/x")), std::nullopt,
                     HttpResponseHandler([&](boost::urls::url, std::string body, boost::system::error_code error) {
                         promise.set_value({std::move(body), error});
                     }));
    ASSERT_EQ(future.wait_for(test::kWait), std::future_status::ready);
    const auto [body, error] = future.get();
    EXPECT_FALSE(error);
    EXPECT_EQ(body, R"({"error":1})");
}

// A failed exchange leaves nothing half done for the handler: the body is empty and the status 0,
// even where a full "200 OK" header had already arrived.
TEST_F(HttpExchangeTest, EveryFailureGivesAnEmptyBodyAndItsErrorOnceOnTheNetworkThread) {
    // The filler of 9000 characters alone is more than the 8192 bytes allowed for a header.
    const std::string huge_header = "HTTP/1.1 200 OK\r\nX-Filler: " + std::string(9000, 'a') +
                                    "\r\nContent-Length: 2\r\n\r\nok";
    // One byte over the limit, 8388609 instead of 8388608, so this also pins the exact edge.
    std::string oversized_body(8 * 1024 * 1024 + 1, 'b');
    struct Case {
        const char* name;
        ScriptedReply reply;
        boost::system::error_code expected;  // empty: any error
    };
    // Raw bytes go out exactly as given, which allows replies that break off or are not HTTP at
    // all.
    const auto raw = [](std::string bytes) {
        ScriptedReply reply;
        reply.kind = ScriptedReply::Kind::Raw;
        reply.raw = std::move(bytes);
        return reply;
    };
    const auto kind = [](ScriptedReply::Kind kind, std::string body = {}) {
        ScriptedReply reply;
        reply.kind = kind;
        reply.body = std::move(body);
        return reply;
    };
    // A close before any reply byte is end_of_stream; once some bytes have come it is
    // partial_message, as with 3 of the 10 announced body bytes. The chunked case states no length
    // in advance, so the body limit has to be noticed while reading.
    const Case cases[] = {
        {"garbage", raw("SSH-2.0-OpenSSH_9.2\r\n\r\n"), {}},
        {"close without reply", kind(ScriptedReply::Kind::CloseWithoutReply), http_error::error::end_of_stream},
        {"close inside the reply", raw("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"),
         http_error::error::partial_message},
        {"close inside the header", raw("HTTP/1.1 200 OK\r\nContent-Le"), http_error::error::partial_message},
        {"header over 8 KiB", raw(huge_header), http_error::error::header_limit},
        {"body over 8 MiB", kind(ScriptedReply::Kind::Normal, oversized_body), http_error::error::body_limit},
        {"chunked body over 8 MiB", kind(ScriptedReply::Kind::Chunked, oversized_body),
         http_error::error::body_limit},
    };
    // Learns the id of the network thread from an ordinary exchange. This has to come before the
    // first failing reply is set.
    const auto network_thread = test::RunExchange(manager_, HttpVerb::Get, Url("/")).thread;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.SetReply(c.reply);
        // Started and awaited in two steps, because the number of handler calls is needed
        // afterwards and pending holds it.
        auto pending = test::StartExchange(manager_, HttpVerb::Get, Url("/x"));
        const auto result = test::Await(pending);
        EXPECT_TRUE(result.error);
        // A default error code converts to false, so the garbage case accepts whatever error the
        // parser gives.
        if (c.expected) {
            EXPECT_EQ(result.error, c.expected) << result.error.message();
        }
        EXPECT_EQ(result.body, "");
        EXPECT_EQ(result.status, 0u);
        EXPECT_EQ(result.thread, network_thread);
        EXPECT_EQ(pending.calls->load(), 1);
    }
}

TEST_F(HttpExchangeTest, ConnectionFailuresReachTheHandler) {
    struct Case {
        std::string url;
        boost::system::error_code expected;
    };
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(test::UnusedPort()) + "/x", boost::asio::error::connection_refused},
        // An unspecified address would reach this very host: refused before any connect.
        {"http://0.0.0.0:" + std::to_string(server_.Port()) + "/x", UnspecifiedAddressError()},
        {"http://[::]:" + std::to_string(server_.Port()) + "/x", UnspecifiedAddressError()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto pending = test::StartExchange(manager_, HttpVerb::Get, c.url);
        const auto result = test::Await(pending);
        EXPECT_EQ(result.error, c.expected) << result.error.message();
        // Even a refusal made before any connect is reported from the network thread, so a caller
        // never has its handler run inside Request.
        EXPECT_NE(result.thread, std::this_thread::get_id());
        EXPECT_EQ(pending.calls->load(), 1);
    }
    // The unspecified addresses used this server's own port, so a connect that got through would
    // be counted here.
    EXPECT_EQ(server_.AcceptedConnections(), 0u);
}

// The server reads the TLS greeting as HTTP and can make nothing of it. Which error that gives
// depends on the server's reaction, so only its presence is checked, and that no request was
// logged.
TEST_F(HttpExchangeTest, HttpsToAPlainServerFailsInTheHandshake) {
    const auto result = test::RunExchange(manager_, HttpVerb::Get,
                                          "https://127.0.0.1:" + std::to_string(server_.Port()) + "/x");
    EXPECT_TRUE(result.error);
    EXPECT_EQ(result.body, "");
    EXPECT_TRUE(server_.Requests().empty());
}

// The deadline has to cover a server that never answers as well as one that answers too late. Both
// end with Beast's timeout error and an empty body.
TEST(HttpExchangeDeadline, SilentOrSlowServerEndsWithTheTimeOutError) {
    test::LoopbackServer server;
    HttpClientManager manager(test::QuickTimeouts(std::chrono::milliseconds(150)));
    manager.Start({});
    struct Case {
        const char* name;
        ScriptedReply reply;
    };
    ScriptedReply silent;
    silent.kind = ScriptedReply::Kind::Silence;
    ScriptedReply slow;
    // Far beyond the deadline, so that a stalled network thread still sees
    // its timer expire before any reply.
    slow.delay = std::chrono::seconds(5);
    slow.body = "late";
    for (const auto& c : {Case{"silent", silent}, Case{"slow", slow}}) {
        SCOPED_TRACE(c.name);
        server.SetReply(c.reply);
        // Taken before the request is made, so the time measured can only be longer than the
        // exchange itself.
        const auto started = std::chrono::steady_clock::now();
        const auto result = test::RunExchange(manager, HttpVerb::Get, server.BaseUrl() + "/x");
        EXPECT_EQ(result.error, boost::beast::error::timeout) << result.error.message();
        EXPECT_EQ(result.body, "");
        // Guards against giving up too early. The 10 ms below the 150 ms deadline leave room for
        // timer and clock rounding.
        EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(140));
    }
}

TEST_F(HttpExchangeTest, ConnectionIsGoneOnceTheReplyIsHandedOver) {
    std::promise<void> handled;
    auto done = handled.get_future();
    // Request returns a weak handle, so holding it here does not keep the connection alive.
    const auto connection = manager_.Request(HttpVerb::Get, boost::urls::url(Url("/x")), std::nullopt,
                                             HttpResponseHandler([&](auto, auto, auto) { handled.set_value(); }));
    ASSERT_EQ(done.wait_for(test::kWait), std::future_status::ready);
    // The plain close step ends in the same handler call; give the strand a moment.
    const auto deadline = std::chrono::steady_clock::now() + test::kWait;
    // The handler runs while the connection still exists, so expiry comes slightly after the
    // promise is set. Polling with a deadline allows for that without a fixed long sleep.
    while (!connection.expired() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The loop also ends when time runs out, so the outcome is checked once more.
    EXPECT_TRUE(connection.expired());
}

TEST(HttpExchangeIpv6, BracketsOnlyInHostAndUrl) {
    // A pointer, because the server is built inside the try block and used after it.
    std::unique_ptr<test::LoopbackServer> server;
    try {
        test::LoopbackServer::Options options;
        options.ipv6 = true;
        server = std::make_unique<test::LoopbackServer>(options);
    } catch (const std::exception& error) {
        // Some machines have no IPv6 loopback, which is no failure of the client. GTEST_SKIP
        // returns from the test, so the pointer is set in the code below.
        GTEST_SKIP() << "no IPv6 loopback here: " << error.what();
    }
    HttpClientManager manager(test::QuickTimeouts());
    manager.Start({});
    const auto result = test::RunExchange(manager, HttpVerb::Get, server->BaseUrl() + "/api/config?token=");
    ASSERT_FALSE(result.error) << result.error.message();
    ASSERT_EQ(server->Requests().size(), 1u);
    // An IPv6 address contains colons, and only the brackets keep it apart from the port in
    // "[::1]:port".
    EXPECT_EQ(server->Requests()[0].Field("Host"), "[::1]:" + std::to_string(server->Port()));
    // The parameter with no value keeps its "=".
    EXPECT_EQ(server->Requests()[0].target, "/api/config?token=");
}

}  // namespace
}  // namespace ovra
