#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ovra::test {

// What the server does with one HTTP request.
struct ScriptedReply {
    enum class Kind {
        Normal,             // status, "Content-Length", body
        Chunked,            // status, body in small chunks
        CloseDelimited,     // status, no length: the body ends when the server closes
        Raw,                // `raw` written as it stands, then the connection closes
        Silence,            // never answers; holds the connection until the client leaves
        CloseWithoutReply,  // closes at once
    };
    Kind kind = Kind::Normal;
    unsigned status = 200;
    std::string body;
    std::string raw;
    std::chrono::milliseconds delay{0};  // waited before the reply is sent
};

// What the server does with a WebSocket upgrade request.
struct WebsocketScript {
    // 101 upgrades; any other status answers the handshake with it instead.
    unsigned handshake_status = 101;
    // Closes (close frame) right after the handshake, before reading anything.
    bool close_after_handshake = false;
    // Sent after the client's first message arrived, all in one TCP write.
    std::vector<std::string> messages;
    // Then one text message of this many bytes ('x'), when not 0.
    std::size_t oversized_message_bytes = 0;
    // Then a close frame (code 1000); otherwise the connection stays open
    // until the client leaves.
    bool close_after_messages = false;
    // Or ends the TCP connection without a close frame, as a crashed server would.
    bool drop_after_messages = false;
    // When set and false for the client's first message: a close frame instead of the messages.
    std::function<bool(const std::string&)> accept_first_message;
};

// One request as it arrived; the WebSocket messages the client sent are kept
// with its upgrade request.
struct RecordedRequest {
    std::string method;
    std::string target;
    unsigned version = 0;  // 11 for HTTP/1.1
    std::vector<std::pair<std::string, std::string>> fields;  // in arrival order, names as sent
    std::string body;
    bool websocket = false;
    std::vector<std::string> websocket_messages;

    bool HasField(std::string_view name) const;
    std::string Field(std::string_view name) const;  // first field of that name (case-insensitive), or ""
};

// An HTTP/1.1 and WebSocket server on one loopback port, with scripted
// replies and a log of every request. Runs its own threads; every method is
// thread-safe. Plain TCP, or TLS with the given certificate (HTTP only).
class LoopbackServer {
public:
    struct Options {
        bool ipv6 = false;  // listen on ::1 instead of 127.0.0.1
        bool tls = false;
        std::string certificate_pem;  // with tls
        std::string key_pem;          // with tls
        unsigned threads = 1;
        bool record = true;  // off for benchmarks: nothing is kept
        std::uint16_t port = 0;  // 0: any free port
    };

    LoopbackServer();
    explicit LoopbackServer(Options options);
    ~LoopbackServer();

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::uint16_t Port() const;
    // "http://127.0.0.1:{port}" ("https://…" with TLS, "[::1]" with IPv6).
    std::string BaseUrl() const;

    // The reply to every following request; or a function that picks one.
    void SetReply(ScriptedReply reply);
    void SetReplier(std::function<ScriptedReply(const RecordedRequest&)> replier);
    void SetWebsocketScript(WebsocketScript script);

    std::vector<RecordedRequest> Requests() const;
    // Wait until at least `count` requests (or WebSocket messages from
    // clients, over all connections) arrived; false after the time-out.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;
    bool WaitForWebsocketMessages(std::size_t count, std::chrono::milliseconds timeout) const;
    // Sends one text message to every open WebSocket that has passed its
    // first message; returns how many it went to.
    std::size_t PushWebsocketMessage(const std::string& message);
    // Ends every open WebSocket that has passed its first message with a
    // close frame (code 1000); returns how many it ended.
    std::size_t CloseWebsockets();

    // Connections accepted so far.
    std::size_t AcceptedConnections() const;

    struct Impl;  // the server's state, shared with its connection sessions

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace ovra::test
