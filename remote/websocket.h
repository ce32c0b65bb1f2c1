#pragma once

#include "remote/http_connection.h"
#include "remote/http_handlers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ovra {

// The station's WebSocket to one server: plain TCP, opening handshake on "/",
// one first message, then every server message handed to the handler in the
// order sent, until the connection ends; the handler then gets an empty text
// with the error, exactly once. No reconnect, no idle time-out, no pings: TCP
// keep-alive notices a server that vanished without closing. Like an HTTP
// exchange it keeps itself alive through its pending operation.
class Websocket : public std::enable_shared_from_this<Websocket> {
public:
    // `host` is the host address as resolved (an IPv6 address without
    // brackets); `port` 0 means the default port 80.
    Websocket(NetworkStrand strand, std::string host, std::uint16_t port, WebsocketMessageHandler handler,
              HttpClientTimeouts timeouts);
    ~Websocket();

    Websocket(const Websocket&) = delete;
    Websocket& operator=(const Websocket&) = delete;

    void Run(std::string first_message);

    // Ends the connection from this side, from any thread; the final delivery
    // is then operation_aborted (unless the connection had already ended).
    void Close();

    // The "Host" field of the handshake: the host (IPv6 in brackets) and, when
    // a port is given, ":" and the port.
    static std::string HandshakeHost(std::string_view host, std::uint16_t port);

private:
    struct Connection;

    void OnResolve(const boost::system::error_code& error, std::vector<boost::asio::ip::tcp::endpoint> endpoints);
    void OnConnect(const boost::system::error_code& error);
    void OnHandshake(const boost::system::error_code& error);
    void OnWrite(const boost::system::error_code& error);
    void ReadNext();
    void OnRead(const boost::system::error_code& error);
    void Deliver(const boost::system::error_code& error);
    // True when Close() asked to end: the step then delivers operation_aborted.
    bool EndIfClosing();

    NetworkStrand strand_;
    std::unique_ptr<Connection> connection_;
    std::string host_;
    std::string first_message_;
    std::uint16_t port_ = 0;
    WebsocketMessageHandler handler_;
    HttpClientTimeouts timeouts_;
    bool closing_ = false;
    bool ended_ = false;
};

}  // namespace ovra
