/*
 * Runs one client WebSocket as a chain of asynchronous steps: resolve, connect, handshake, write
 * the first message, then read until an error. Each completion checks EndIfClosing before its own
 * error, then starts the next step or ends the chain through Deliver. The resolver and stream are
 * built on the strand that Run and Close post to, so the flags, buffer and handler need no lock.
 * Pending operations hold a shared pointer to the object, which must therefore be owned by a
 * shared_ptr before Run or Close is called.
 */
#include "remote/websocket.h"

#include "foundation/edition.h"
#include "remote/tcp_endpoints.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

namespace ovra {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::system::error_code;

namespace {

// Beast's own default, written out because the protocol relies on it.
constexpr std::size_t kMaxMessageBytes = 16 * 1024 * 1024;

}  // namespace

// Defined here so that the Beast stream types stay out of the header.
struct Websocket::Connection {
    explicit Connection(const NetworkStrand& strand) : resolver(strand), stream(strand) {}

    beast::tcp_stream& Tcp() { return beast::get_lowest_layer(stream); }

    asio::ip::tcp::resolver resolver;
    websocket::stream<beast::tcp_stream> stream;
    std::vector<asio::ip::tcp::endpoint> endpoints;
    beast::flat_buffer buffer;
};

// connection_ is built from the member strand_, which is declared before it, because the parameter
// has already been moved from.
Websocket::Websocket(NetworkStrand strand, std::string host, std::uint16_t port, WebsocketMessageHandler handler,
                     HttpClientTimeouts timeouts)
    : strand_(std::move(strand)),
      connection_(std::make_unique<Connection>(strand_)),
      host_(std::move(host)),
      port_(port),
      handler_(std::move(handler)),
      timeouts_(timeouts) {}

// Defined where Connection is a complete type, which the unique_ptr needs to delete it.
Websocket::~Websocket() = default;

std::string Websocket::HandshakeHost(std::string_view host, std::uint16_t port) {
    std::string text;
    // Only an IPv6 address contains a colon: "::1" with port 8080 gives "[::1]:8080", and without
    // the brackets the port could not be told from the address.
    if (host.find(':') != std::string_view::npos) {
        text.append("[").append(host).append("]");
    } else {
        text.append(host);
    }
    if (port != 0) {
        text.append(":").append(std::to_string(port));
    }
    return text;
}

void Websocket::Run(std::string first_message) {
    first_message_ = std::move(first_message);
    // post does not run the work inside this call, so even a literal address that fails at once
    // reaches the handler outside Run's own stack.
    asio::post(strand_, [self = shared_from_this()] {
        if (self->EndIfClosing()) {
            return;
        }
        const std::string port = self->port_ != 0 ? std::to_string(self->port_) : "80";
        if (auto endpoint = LiteralEndpoint(self->host_, port)) {
            self->OnResolve({}, {*endpoint});
            return;
        }
        self->connection_->resolver.async_resolve(
            self->host_, port,
            [self](const error_code& error, const asio::ip::tcp::resolver::results_type& results) {
                self->OnResolve(error, ConnectableEndpoints(results));
            });
    });
}

void Websocket::Close() {
    asio::post(strand_, [self = shared_from_this()] {
        if (self->ended_) {
            return;
        }
        // Close delivers nothing itself; the step that is pending, or the one Run has yet to
        // start, finds the flag and makes the final call.
        self->closing_ = true;
        // Every pending step ends with operation_aborted and sees the flag.
        self->connection_->resolver.cancel();
        self->connection_->Tcp().close();
    });
}

// Checked ahead of a step's own result, so a step that succeeded just before Close ran still ends
// as operation_aborted. A message read at that moment is dropped.
bool Websocket::EndIfClosing() {
    if (!closing_) {
        return false;
    }
    Deliver(asio::error::operation_aborted);
    return true;
}

void Websocket::OnResolve(const error_code& error, std::vector<asio::ip::tcp::endpoint> endpoints) {
    if (EndIfClosing()) {
        return;
    }
    if (error) {
        Deliver(error);
        return;
    }
    std::erase_if(endpoints, [](const auto& endpoint) { return endpoint.address().is_unspecified(); });
    if (endpoints.empty()) {
        Deliver(UnspecifiedAddressError());
        return;
    }
    connection_->endpoints = std::move(endpoints);
    // One deadline covers the whole connect, however many endpoints are tried.
    connection_->Tcp().expires_after(timeouts_.websocket_connect);
    connection_->Tcp().async_connect(
        connection_->endpoints,
        [self = shared_from_this()](const error_code& error, const asio::ip::tcp::endpoint&) {
            self->OnConnect(error);
        });
}

void Websocket::OnConnect(const error_code& error) {
    if (EndIfClosing()) {
        return;
    }
    if (error) {
        Deliver(error);
        return;
    }
    EnableTcpKeepAlive(connection_->Tcp().socket());

    // From here the WebSocket's own limits apply: a deadline for the opening
    // handshake only, then neither an idle limit nor pings.
    connection_->Tcp().expires_never();
    auto& stream = connection_->stream;
    websocket::stream_base::timeout limits{};
    limits.handshake_timeout = timeouts_.websocket_handshake;
    limits.idle_timeout = websocket::stream_base::none();
    limits.keep_alive_pings = false;
    stream.set_option(limits);
    stream.set_option(websocket::stream_base::decorator([](websocket::request_type& request) {
        request.set(beast::http::field::user_agent, EditionName(GetEdition()));
    }));
    // A larger message fails the read, and that error ends the connection.
    stream.read_message_max(kMaxMessageBytes);

    stream.async_handshake(HandshakeHost(host_, port_), "/",
                           [self = shared_from_this()](const error_code& error) { self->OnHandshake(error); });
}

void Websocket::OnHandshake(const error_code& error) {
    if (EndIfClosing()) {
        return;
    }
    if (error) {
        Deliver(error);
        return;
    }
    connection_->stream.text(true);
    // asio::buffer only refers to the text, so first_message_ has to stay unchanged until OnWrite;
    // this is why it is a member.
    connection_->stream.async_write(asio::buffer(first_message_),
                                    [self = shared_from_this()](const error_code& error, std::size_t) {
                                        self->OnWrite(error);
                                    });
}

void Websocket::OnWrite(const error_code& error) {
    if (EndIfClosing()) {
        return;
    }
    if (error) {
        Deliver(error);
        return;
    }
    ReadNext();
}

// One read completes with one whole message. The next read starts only after Deliver has returned,
// which keeps messages in order and lets them share one buffer.
void Websocket::ReadNext() {
    connection_->stream.async_read(connection_->buffer,
                                   [self = shared_from_this()](const error_code& error, std::size_t) {
                                       self->OnRead(error);
                                   });
}

void Websocket::OnRead(const error_code& error) {
    if (EndIfClosing()) {
        return;
    }
    Deliver(error);
    if (!error && !ended_) {
        ReadNext();
    }
}

// Without an error this passes on one message and leaves the connection running; with an error it
// makes the final call, and later calls do nothing.
void Websocket::Deliver(const error_code& error) {
    if (ended_) {
        return;
    }
    auto& buffer = connection_->buffer;
    std::string text = error ? std::string() : beast::buffers_to_string(buffer.data());
    // Reads append to the buffer, so without this the next message would start with the previous
    // one. The text was copied out above.
    buffer.consume(buffer.size());
    if (error) {
        // Set before the handler runs: a Close() made by the handler then finds the connection
        // ended and does nothing.
        ended_ = true;
        // The last call: the handler and what it holds go with it.
        auto handler = std::move(handler_);
        handler_ = nullptr;
        if (handler) {
            handler(std::string(), error);
        }
        return;
    }
    if (handler_) {
        handler_(std::move(text), error);
    }
}

}  // namespace ovra
