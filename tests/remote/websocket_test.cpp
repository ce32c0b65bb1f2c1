/*
 * Runs the WebSocket client against a loopback server whose script decides how it answers the
 * handshake, what it sends and how it ends. A test sets the script, opens a socket through
 * HttpClientManager, waits on the WebsocketLog that its handler fills, and then compares messages
 * and final error. Tests that count final calls first wait until the socket object is gone, since
 * until then another call could still come.
 */
#include "remote/http_client_manager.h"
#include "remote/tcp_endpoints.h"
#include "remote/websocket.h"
#include "tests/remote/remote_test_support.h"
#include "tests/support/loopback_server/loopback_server.h"

#include <boost/asio/error.hpp>
#include <boost/beast/websocket/error.hpp>

#include <gtest/gtest.h>

namespace ovra {
namespace {

using namespace std::chrono_literals;
namespace ws_error = boost::beast::websocket;

class WebsocketTest : public ::testing::Test {
protected:
    WebsocketTest() : manager_(test::QuickTimeouts()) { manager_.Start({}); }

    // The caller gets only a weak pointer, so a test does not prolong the socket's life and can
    // watch it expire.
    std::weak_ptr<Websocket> Open(const std::string& base_url, const std::string& first = R"({"subscribe":1})") {
        return manager_.OpenWebsocket(boost::urls::url(base_url), first, log_.Handler());
    }

    // The socket object is gone, and with it every operation that could
    // still call its handler.
    static bool Gone(const std::weak_ptr<Websocket>& socket) {
        return test::Eventually([&] { return socket.expired(); });
    }

    // Members are destroyed in reverse order, so the server outlasts the manager whose connections
    // lead to it.
    test::LoopbackServer server_;
    HttpClientManager manager_;
    test::WebsocketLog log_;
};

TEST_F(WebsocketTest, HandshakeOnRootThenFirstMessageThenMessagesInOrder) {
    // The list includes an empty message, which must not be mistaken for the end, and one of 70000
    // bytes, more than a 16-bit frame length can hold.
    test::WebsocketScript script;
    // Sent in one TCP write: each must still arrive as its own message.
    script.messages = {R"({"type":"status","n":1})", "", std::string(70000, 'm'), R"({"n":3})"};
    script.close_after_messages = true;
    server_.SetWebsocketScript(script);

    const auto socket = Open(server_.BaseUrl(), R"({"subscribe":["Mazak 1"]})");
    // The final call comes after the last message, so once it has arrived the message list is
    // complete and can be compared whole.
    ASSERT_TRUE(log_.WaitForEnd());
    EXPECT_EQ(log_.Messages(), script.messages);
    EXPECT_EQ(log_.FinalError(), ws_error::error::closed) << log_.FinalError().message();
    EXPECT_EQ(log_.FinalText(), "");

    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].websocket);
    EXPECT_EQ(requests[0].target, "/");
    EXPECT_EQ(requests[0].Field("Host"), "127.0.0.1:" + std::to_string(server_.Port()));
    EXPECT_EQ(requests[0].Field("User-Agent"), "OvraDNCLT");
    EXPECT_EQ(requests[0].websocket_messages, std::vector<std::string>{R"({"subscribe":["Mazak 1"]})"});

    // Exactly one final call, and nothing after it.
    ASSERT_TRUE(Gone(socket));
    EXPECT_EQ(log_.FinalCalls(), 1);
    EXPECT_EQ(log_.MessagesAfterEnd(), 0);
}

TEST_F(WebsocketTest, HttpsBaseUrlStillUsesPlainTcp) {
    test::WebsocketScript script;
    script.messages = {"plain"};
    script.close_after_messages = true;
    server_.SetWebsocketScript(script);
    // This is the port that other tests reach through BaseUrl; only the scheme differs, and the
    // message must still arrive.
    Open("https://127.0.0.1:" + std::to_string(server_.Port()));
    ASSERT_TRUE(log_.WaitForEnd());
    EXPECT_EQ(log_.Messages(), std::vector<std::string>{"plain"});
}

TEST_F(WebsocketTest, EveryFailureEndsWithOneEmptyDeliveryOfItsError) {
    struct Case {
        const char* name;
        test::WebsocketScript script;
        std::string url;  // empty: the loopback server
        // An empty code means that some error must arrive but its value is not pinned.
        boost::system::error_code expected;
    };
    test::WebsocketScript ok_status;
    ok_status.handshake_status = 200;
    test::WebsocketScript bad_request;
    bad_request.handshake_status = 400;
    test::WebsocketScript closes_at_once;
    closes_at_once.close_after_handshake = true;
    test::WebsocketScript oversized;
    oversized.messages = {"before"};
    // One byte over the limit of 16777216. The small message sent ahead of it must still be
    // delivered.
    oversized.oversized_message_bytes = 16 * 1024 * 1024 + 1;
    test::WebsocketScript dropped;
    dropped.messages = {"last words"};
    dropped.drop_after_messages = true;
    // The unspecified addresses are combined with the port the server listens on, so their error
    // has to come from the address and not from a closed port.
    const std::string port = std::to_string(server_.Port());
    const Case cases[] = {
        {"200 instead of 101", ok_status, "", ws_error::error::upgrade_declined},
        {"400 instead of 101", bad_request, "", ws_error::error::upgrade_declined},
        {"close right after the handshake", closes_at_once, "", {}},
        {"message over 16 MiB", oversized, "", ws_error::error::message_too_big},
        {"TCP connection dropped", dropped, "", {}},
        {"connection refused", {}, "http://127.0.0.1:" + std::to_string(test::UnusedPort()),
         boost::asio::error::connection_refused},
        {"unspecified IPv4 address", {}, "http://0.0.0.0:" + port, UnspecifiedAddressError()},
        {"unspecified IPv6 address", {}, "http://[::]:" + port, UnspecifiedAddressError()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.SetWebsocketScript(c.script);
        // Server and manager serve all cases, but each case needs its own log, as the final call
        // is counted from zero.
        test::WebsocketLog log;
        const auto socket =
            manager_.OpenWebsocket(boost::urls::url(c.url.empty() ? server_.BaseUrl() : c.url), "{}", log.Handler());
        ASSERT_TRUE(log.WaitForEnd());
        EXPECT_TRUE(log.FinalError());
        if (c.expected) {
            EXPECT_EQ(log.FinalError(), c.expected) << log.FinalError().message();
        }
        EXPECT_EQ(log.FinalText(), "");
        const auto expected_messages = c.script.messages;
        EXPECT_EQ(log.Messages(), expected_messages);
        ASSERT_TRUE(Gone(socket));
        EXPECT_EQ(log.FinalCalls(), 1);
    }
}

TEST_F(WebsocketTest, CloseEndsTheConnectionWithOperationAborted) {
    test::WebsocketScript script;
    script.messages = {"one"};  // then the server keeps the connection open
    server_.SetWebsocketScript(script);
    const auto socket = Open(server_.BaseUrl());
    // Seeing the first message proves that the connection is up, so Close acts on an established
    // socket; the test below covers the early close.
    ASSERT_TRUE(log_.WaitForMessages(1));
    // Holding a strong reference keeps the object alive past its end, which makes the second Close
    // a call on a live object.
    auto open = socket.lock();
    ASSERT_NE(open, nullptr);
    open->Close();
    ASSERT_TRUE(log_.WaitForEnd());
    EXPECT_EQ(log_.FinalError(), boost::asio::error::operation_aborted);
    EXPECT_EQ(log_.Messages(), std::vector<std::string>{"one"});
    open->Close();  // a second close after the end changes nothing
    // Must come before Gone: this reference alone would keep the weak pointer from expiring, and
    // the wait would run its full 60 seconds and fail.
    open.reset();
    ASSERT_TRUE(Gone(socket));
    EXPECT_EQ(log_.FinalCalls(), 1);
}

TEST_F(WebsocketTest, CloseBeforeTheConnectionIsUpDeliversOperationAbortedOnce) {
    const auto socket = Open(server_.BaseUrl());
    // Nothing waits between opening and closing, so Close meets the connection wherever its setup
    // has got to. The lock is tested because the weak pointer does not guarantee a live socket.
    if (const auto open = socket.lock()) {
        open->Close();
    }
    ASSERT_TRUE(log_.WaitForEnd());
    EXPECT_EQ(log_.FinalError(), boost::asio::error::operation_aborted);
    EXPECT_TRUE(log_.Messages().empty());
}

TEST(WebsocketHost, PortAndIpv6BracketsInTheHandshakeHost) {
    struct Case {
        const char* host;
        std::uint16_t port;
        const char* expected;
    };
    // Port 0 stands for no port and leaves out the colon too. IPv6 brackets are needed even then,
    // as "[fe80::2]" shows.
    const Case cases[] = {
        {"192.168.1.2", 8080, "192.168.1.2:8080"},
        {"server.local", 0, "server.local"},
        {"::1", 8080, "[::1]:8080"},
        {"fe80::2", 0, "[fe80::2]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Websocket::HandshakeHost(c.host, c.port), c.expected);
    }
}

TEST(WebsocketIpv6, ConnectsToABracketedBaseUrl) {
    std::unique_ptr<test::LoopbackServer> server;
    // Constructing the server throws where it cannot listen on the IPv6 loopback; the test is then
    // skipped, not failed. The pointer is declared outside so that the server outlives the try
    // block.
    try {
        test::LoopbackServer::Options options;
        options.ipv6 = true;
        server = std::make_unique<test::LoopbackServer>(options);
    } catch (const std::exception& error) {
        GTEST_SKIP() << "no IPv6 loopback here: " << error.what();
    }
    test::WebsocketScript script;
    script.messages = {"v6"};
    script.close_after_messages = true;
    server->SetWebsocketScript(script);
    HttpClientManager manager(test::QuickTimeouts());
    manager.Start({});
    test::WebsocketLog log;
    // The returned weak pointer can be dropped, since it does not own the connection.
    manager.OpenWebsocket(boost::urls::url(server->BaseUrl()), "{}", log.Handler());
    ASSERT_TRUE(log.WaitForEnd());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"v6"});
    ASSERT_EQ(server->Requests().size(), 1u);
    EXPECT_EQ(server->Requests()[0].Field("Host"), "[::1]:" + std::to_string(server->Port()));
}

}  // namespace
}  // namespace ovra
