/*
 * Runs a scripted HTTP and WebSocket server on a loopback port, driven by asynchronous handlers on
 * its own threads. Accept hands each connection to an HttpSession, which reads one request, then
 * records it and either sends the scripted reply or, for an upgrade over plain TCP, passes the
 * stream to a WebsocketSession. Sessions stay alive through the shared pointers held by their
 * pending handlers, so a session ends when it starts no further operation. Scripts, the request
 * log and the push functions live in Impl under one mutex, which test threads and sessions both
 * take, while each connection's own state is kept to its strand.
 */
#include "tests/support/loopback_server/loopback_server.h"

#include "foundation/no_case.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace ovra::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using asio::ip::tcp;
using boost::system::error_code;

namespace {

// Status 404 gives "HTTP/1.1 404 Not Found\r\n". The reason phrase comes from Beast's table, so
// the script has to supply just the number.
std::string StatusLine(unsigned status) {
    return "HTTP/1.1 " + std::to_string(status) + " " +
           std::string(http::obsolete_reason(static_cast<http::status>(status))) + "\r\n";
}

// The bytes of one reply as the script asks for them.
std::string ReplyBytes(const ScriptedReply& reply) {
    switch (reply.kind) {
    case ScriptedReply::Kind::Normal:
        return StatusLine(reply.status) + "Content-Length: " + std::to_string(reply.body.size()) +
               "\r\nConnection: close\r\n\r\n" + reply.body;
    case ScriptedReply::Kind::Chunked: {
        // Small chunks, so that a reader has to join several; big bodies in
        // big chunks, so that a test of the size limit stays quick.
        std::string text = StatusLine(reply.status) + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
        // A 12-byte body goes out as chunks of 5, 5 and 2 bytes. A 100000-byte body takes two:
        // 65536 bytes, announced as "10000" in hex, and 34464. An empty body skips the loop and
        // sends the final zero chunk alone.
        const std::size_t chunk = reply.body.size() > 4096 ? 64 * 1024 : 5;
        for (std::size_t at = 0; at < reply.body.size(); at += chunk) {
            const std::string_view piece = std::string_view(reply.body).substr(at, chunk);
            // Room for 16 hex digits, CRLF and the terminating null, so a 64-bit size cannot be
            // cut short.
            char size[20];
            std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
            text.append(size).append(piece).append("\r\n");
        }
        return text + "0\r\n\r\n";
    }
    // Without a length the client takes the end of the stream as the end of the body, so this kind
    // depends on Close ending the sending side after the write.
    case ScriptedReply::Kind::CloseDelimited:
        return StatusLine(reply.status) + "Connection: close\r\n\r\n" + reply.body;
    case ScriptedReply::Kind::Raw:
        return reply.raw;
    // HttpSession::Send handles these two kinds before it asks for bytes; the cases are here to
    // keep the switch complete.
    case ScriptedReply::Kind::Silence:
    case ScriptedReply::Kind::CloseWithoutReply:
        return {};
    }
    return {};
}

// A server-to-client WebSocket frame (never masked, RFC 6455 section 5.2).
void AppendFrame(std::string& out, unsigned char opcode, std::string_view payload) {
    // The high bit marks the final fragment: each payload goes out as one whole frame, so opcode
    // 0x1 becomes the byte 0x81.
    out += static_cast<char>(0x80 | opcode);
    const std::size_t size = payload.size();
    // Sizes up to 125 fit in the second byte. There 126 announces a 16-bit length and 127 a 64-bit
    // one, both big-endian: 300 bytes are written as 126, 0x01, 0x2C. The mask bit stays clear
    // because these values are all below 128.
    if (size < 126) {
        out += static_cast<char>(size);
    } else if (size < 65536) {
        out += static_cast<char>(126);
        out += static_cast<char>(size >> 8);
        out += static_cast<char>(size & 0xFF);
    } else {
        out += static_cast<char>(127);
        for (int shift = 56; shift >= 0; shift -= 8) {
            out += static_cast<char>((size >> shift) & 0xFF);
        }
    }
    out.append(payload);
}

}  // namespace

// Tells a missing field from one sent with an empty value, for which Field returns "" in both
// cases.
bool RecordedRequest::HasField(std::string_view name) const {
    for (const auto& [field, value] : fields) {
        if (CompareNoCase(field, name) == 0) {
            return true;
        }
    }
    return false;
}

std::string RecordedRequest::Field(std::string_view name) const {
    for (const auto& [field, value] : fields) {
        if (CompareNoCase(field, name) == 0) {
            return value;
        }
    }
    return {};
}

// State shared by the public methods and the sessions. Sessions keep a plain reference to it, so
// it has to outlive the running handlers; the destructor of LoopbackServer ensures that by joining
// the threads first.
struct LoopbackServer::Impl {
    explicit Impl(Options given) : options(std::move(given)), acceptor(io) {}

    // Stores the request (when recording) and returns its index.
    std::size_t Record(RecordedRequest request) {
        // Count and log grow under the same lock, so with recording on the returned index is the
        // request's position in `requests`. With recording off the count still rises, which keeps
        // WaitForRequests working.
        std::lock_guard lock(mutex);
        ++request_count;
        if (options.record) {
            requests.push_back(std::move(request));
        }
        changed.notify_all();
        return request_count - 1;
    }

    void RecordMessage(std::size_t index, std::string message) {
        std::lock_guard lock(mutex);
        ++websocket_message_count;
        // With recording off `requests` is empty and the index points at nothing; the message is
        // then counted but not stored.
        if (options.record && index < requests.size()) {
            requests[index].websocket_messages.push_back(std::move(message));
        }
        changed.notify_all();
    }

    ScriptedReply ReplyFor(const RecordedRequest& request) {
        // The function is copied under the lock and called outside it. A replier may therefore
        // call methods of the server that take the same non-recursive mutex, and a slow one does
        // not hold up other threads. With no replier set, the reply is a 200 with an empty body.
        std::function<ScriptedReply(const RecordedRequest&)> pick;
        {
            std::lock_guard lock(mutex);
            pick = replier;
        }
        return pick ? pick(request) : ScriptedReply{};
    }

    // Returns a copy, so a session keeps the script it started with even if a test sets another
    // one meanwhile.
    WebsocketScript Script() {
        std::lock_guard lock(mutex);
        return websocket_script;
    }

    void Accept();

    Options options;
    // Guards the replier, the script, the push and close functions, the log and both counters.
    // `options` and `tls` are read without it because they do not change once accepting has begun.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::function<ScriptedReply(const RecordedRequest&)> replier;
    WebsocketScript websocket_script;
    std::vector<std::function<bool(const std::string&)>> pushers;  // false once the session is gone
    std::vector<std::function<bool()>> closers;                    // the same sessions' close
    std::vector<RecordedRequest> requests;
    std::size_t request_count = 0;
    std::size_t websocket_message_count = 0;
    std::atomic<std::size_t> accepted{0};
    std::optional<ssl::context> tls;
    // Declared before the acceptor, which is constructed from it, and after the state above.
    // Members are destroyed in reverse, so handlers still pending here are released while that
    // state exists.
    asio::io_context io;
    tcp::acceptor acceptor;
    std::vector<std::thread> threads;
};

namespace {

using Impl = LoopbackServer::Impl;

// Reads from the socket until the peer leaves, then lets the connection go:
// closing only after the client's end of file avoids a reset that could
// destroy reply bytes the client has not read yet.
template <class Self, class Socket>
void DrainThenClose(std::shared_ptr<Self> self, Socket& socket, std::array<char, 4096>& sink) {
    // `self` owns both the socket and the sink, so the references stay valid during the read. On
    // an error or end of file no new read starts, the last reference goes and the session's
    // destructor closes the socket.
    socket.async_read_some(asio::buffer(sink), [self, &socket, &sink](const error_code& error, std::size_t) {
        if (!error) {
            DrainThenClose(self, socket, sink);
        }
    });
}

// Serves one upgraded connection: handshake, one client message, the scripted frames, then pushed
// frames until either side ends it. Beast handles the handshake and the first read; later frames
// are written straight to the TCP socket, and what the client sends after its first message is
// read and discarded unparsed.
class WebsocketSession : public std::enable_shared_from_this<WebsocketSession> {
public:
    WebsocketSession(Impl& server, beast::tcp_stream stream, std::size_t record)
        : server_(server), ws_(std::move(stream)), record_(record) {}

    void Start(http::request<http::string_body> request) {
        script_ = server_.Script();
        // A refusal is an ordinary HTTP response with the two-byte body "no", written before any
        // WebSocket handshake takes place.
        if (script_.handshake_status != 101) {
            out_ = StatusLine(script_.handshake_status) + "Content-Length: 2\r\nConnection: close\r\n\r\nno";
            WriteRawThenDrain();
            return;
        }
        ws_.async_accept(request, [self = shared_from_this()](const error_code& error) { self->OnAccept(error); });
    }

private:
    void OnAccept(const error_code& error) {
        if (error) {
            return;
        }
        if (script_.close_after_handshake) {
            // The empty handler still has a job: its `self` keeps the session alive until the
            // closing handshake is done.
            ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](const error_code&) {});
            return;
        }
        ws_.async_read(buffer_, [self = shared_from_this()](const error_code& error, std::size_t) {
            self->OnFirstMessage(error);
        });
    }

    void OnFirstMessage(const error_code& error) {
        if (error) {
            return;
        }
        std::string first = beast::buffers_to_string(buffer_.data());
        buffer_.consume(buffer_.size());
        // A rejected first message empties the script down to the close frame. This changes the
        // session's own copy, so other connections are not affected.
        if (script_.accept_first_message && !script_.accept_first_message(first)) {
            script_.messages.clear();
            script_.oversized_message_bytes = 0;
            script_.close_after_messages = true;
        }
        // Counted before anything is written, so a test waiting for this message can wake before
        // the client has its answer. `first` is moved from here, hence the check above comes
        // earlier.
        server_.RecordMessage(record_, std::move(first));
        // Frames written by hand in one write, so that several messages can
        // reach the client in one segment.
        for (const auto& message : script_.messages) {
            AppendFrame(out_, 0x1, message);
        }
        if (script_.oversized_message_bytes != 0) {
            AppendFrame(out_, 0x1, std::string(script_.oversized_message_bytes, 'x'));
        }
        if (script_.close_after_messages) {
            // 0x03E8 is 1000, the normal closure code in network byte order. The explicit length
            // fixes the payload at two bytes.
            AppendFrame(out_, 0x8, std::string_view("\x03\xE8", 2));
        }
        WriteRawThenDrain();
    }

    void WriteRawThenDrain() {
        auto& socket = ws_.next_layer().socket();
        // `out_` is a member because the buffer must outlive this call. It may be empty when the
        // script sends nothing; the write then completes at once and the session goes on to accept
        // pushes.
        asio::async_write(socket, asio::buffer(out_), [self = shared_from_this()](const error_code& error, std::size_t) {
            if (error) {
                return;
            }
            auto& socket = self->ws_.next_layer().socket();
            // Checked first, so this setting wins over the orderly endings below. No drain is
            // started, and the session ends with this handler.
            if (self->script_.drop_after_messages) {
                error_code ignored;
                socket.close(ignored);
                return;
            }
            // After a refused handshake or a close frame the server ends the
            // TCP connection first (RFC 6455 section 7.1.1).
            if (self->script_.handshake_status != 101 || self->script_.close_after_messages) {
                error_code ignored;
                // Ends the sending side alone. The client sees end of file, while the drain below
                // can still read until the client closes too.
                socket.shutdown(tcp::socket::shutdown_send, ignored);
            } else {
                // Done only after the scripted frames are written, so a pushed frame cannot land
                // in the middle of them. The drain that follows is what keeps the session alive
                // for later pushes.
                self->AcceptPushes();
            }
            DrainThenClose(self, socket, self->sink_);
        });
    }

    // Pushed messages go out one write at a time, on the session's strand.
    void AcceptPushes() {
        // Weak, because a shared pointer stored in the server would keep the session and its
        // socket open after the client has left. Once the drain ends, lock() fails and the
        // function reports false.
        std::weak_ptr<WebsocketSession> weak = shared_from_this();
        std::lock_guard lock(server_.mutex);
        server_.pushers.push_back([weak](const std::string& message) {
            auto self = weak.lock();
            if (!self) {
                return false;
            }
            // Callers hold the server's mutex on a test thread. Posting moves the work to the
            // strand, where the queue can be touched without a lock, and does not run it inside
            // the call.
            asio::post(self->ws_.get_executor(), [self, message] { self->QueueFrame(0x1, message); });
            return true;
        });
        server_.closers.push_back([weak] {
            auto self = weak.lock();
            if (!self) {
                return false;
            }
            asio::post(self->ws_.get_executor(), [self] {
                self->closing_ = true;
                self->QueueFrame(0x8, std::string_view("\x03\xE8", 2));
            });
            return true;
        });
    }

    void QueueFrame(unsigned char opcode, std::string_view payload) {
        // Frames posted after a close are dropped here, as is a second close.
        if (closed_) {
            return;
        }
        closed_ = opcode == 0x8;
        AppendFrame(pushed_.emplace_back(), opcode, payload);
        // A size of 1 means no write was in progress. Otherwise the completion handler of the
        // current write picks this frame up, so two writes never overlap on the socket.
        if (pushed_.size() == 1) {
            WritePushed();
        }
    }

    void WritePushed() {
        auto& socket = ws_.next_layer().socket();
        asio::async_write(socket, asio::buffer(pushed_.front()),
                          [self = shared_from_this()](const error_code& error, std::size_t) {
                              // The frame leaves the queue only now, since the write was reading
                              // from it. Adding to the back of a deque in the meantime does not
                              // move it.
                              self->pushed_.pop_front();
                              if (!error && !self->pushed_.empty()) {
                                  self->WritePushed();
                              } else if (!error && self->closing_) {
                                  // The server ends the TCP connection first after its close frame.
                                  error_code ignored;
                                  self->ws_.next_layer().socket().shutdown(tcp::socket::shutdown_send, ignored);
                              }
                          });
    }

    Impl& server_;
    websocket::stream<beast::tcp_stream> ws_;
    std::size_t record_;
    WebsocketScript script_;
    std::deque<std::string> pushed_;
    bool closing_ = false;  // a close frame is queued: shut down once it is written
    bool closed_ = false;   // nothing may follow the close frame
    beast::flat_buffer buffer_;
    std::string out_;
    std::array<char, 4096> sink_{};
};

// Handles one request on one connection, over plain TCP or TLS. A reply closes the connection, so
// there is no second read.
template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
    static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

public:
    template <class... Args>
    HttpSession(Impl& server, Args&&... args)
        : server_(server), stream_(std::forward<Args>(args)...), timer_(stream_.get_executor()) {}

    void Start() {
        if constexpr (kTls) {
            // A failed handshake starts nothing further, which releases the session and closes the
            // socket.
            stream_.async_handshake(ssl::stream_base::server, [self = this->shared_from_this()](const error_code& e) {
                if (!e) {
                    self->Read();
                }
            });
        } else {
            Read();
        }
    }

private:
    void Read() {
        parser_.emplace();
        // Both limits are raised above Beast's defaults so that tests can send large requests;
        // exceeding one arrives in OnRead as an error.
        parser_->header_limit(64 * 1024);
        parser_->body_limit(64 * 1024 * 1024);
        http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](const error_code& e, std::size_t) {
            self->OnRead(e);
        });
    }

    void OnRead(const error_code& error) {
        if (error) {
            Close();  // garbage or a closed client: nothing to answer
            return;
        }
        const auto& message = parser_->get();
        RecordedRequest request;
        // Copied into plain strings because the record outlives the parser and its message.
        request.method = std::string(message.method_string());
        request.target = std::string(message.target());
        request.version = message.version();
        for (const auto& field : message) {
            request.fields.emplace_back(std::string(field.name_string()), std::string(field.value()));
        }
        request.body = message.body();
        if constexpr (!kTls) {
            if (websocket::is_upgrade(message)) {
                request.websocket = true;
                // Recorded before the WebSocket session starts, since the session needs the index
                // to attach its message to this request. The replier is not consulted for
                // upgrades.
                const std::size_t index = server_.Record(std::move(request));
                // The stream moves to the new session. This one starts no further operation and
                // ends when the handler returns.
                auto session = std::make_shared<WebsocketSession>(server_, std::move(stream_), index);
                session->Start(parser_->release());
                return;
            }
        }
        // The reply is picked before the request is recorded and moved away. When WaitForRequests
        // returns, the replier has already run for that request, though the reply may still be
        // waiting for its delay.
        reply_ = server_.ReplyFor(request);
        server_.Record(std::move(request));
        // A timer rather than a sleep, so a delayed reply does not block the thread for other
        // connections. A delay of 0 takes the same path and expires at once.
        timer_.expires_after(reply_.delay);
        timer_.async_wait([self = this->shared_from_this()](const error_code&) { self->Send(); });
    }

    void Send() {
        switch (reply_.kind) {
        case ScriptedReply::Kind::Silence:
            beast::get_lowest_layer(stream_).expires_never();
            // Reads below any TLS layer: the bytes are thrown away, so they need no decryption.
            DrainThenClose(this->shared_from_this(), beast::get_lowest_layer(stream_).socket(), sink_);
            return;
        case ScriptedReply::Kind::CloseWithoutReply:
            Close();
            return;
        default:
            break;
        }
        out_ = ReplyBytes(reply_);
        asio::async_write(stream_, asio::buffer(out_), [self = this->shared_from_this()](const error_code& e, std::size_t) {
            if (!e) {
                self->Close();
            }
        });
    }

    void Close() {
        if constexpr (kTls) {
            // With TLS the shutdown sends close_notify and waits for the peer's; the handler holds
            // the session until then, and its release closes the socket.
            stream_.async_shutdown([self = this->shared_from_this()](const error_code&) {});
        } else {
            error_code ignored;
            stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
            DrainThenClose(this->shared_from_this(), stream_.socket(), sink_);
        }
    }

    Impl& server_;
    Stream stream_;
    asio::steady_timer timer_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    ScriptedReply reply_;
    std::string out_;
    std::array<char, 4096> sink_{};
};

}  // namespace

void LoopbackServer::Impl::Accept() {
    // Every connection gets a strand of its own, so its handlers do not run at the same time even
    // with several threads. Capturing a bare `this` relies on the threads being joined before Impl
    // is destroyed.
    acceptor.async_accept(asio::make_strand(io), [this](const error_code& error, tcp::socket socket) {
        if (error) {
            // Other errors concern a single attempt, so accepting goes on; an aborted operation
            // means the acceptor is finished.
            if (error != asio::error::operation_aborted) {
                Accept();
            }
            return;
        }
        // Counted before any TLS handshake, so connections whose handshake fails are included.
        ++accepted;
        if (tls) {
            std::make_shared<HttpSession<beast::ssl_stream<beast::tcp_stream>>>(*this, std::move(socket), *tls)
                ->Start();
        } else {
            std::make_shared<HttpSession<beast::tcp_stream>>(*this, std::move(socket))->Start();
        }
        Accept();
    });
}

LoopbackServer::LoopbackServer() : LoopbackServer(Options{}) {}

LoopbackServer::LoopbackServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {
    Impl& impl = *impl_;
    if (impl.options.tls) {
        impl.tls.emplace(ssl::context::tls_server);
        impl.tls->use_certificate_chain(asio::buffer(impl.options.certificate_pem));
        impl.tls->use_private_key(asio::buffer(impl.options.key_pem), ssl::context::pem);
    }
    // These setup calls throw on failure, for instance when the port is taken. No thread has been
    // started by then, so there is nothing to join.
    const tcp::endpoint endpoint(asio::ip::make_address(impl.options.ipv6 ? "::1" : "127.0.0.1"),
                                impl.options.port);
    impl.acceptor.open(endpoint.protocol());
    // Has to come before bind to have an effect; it lets a fixed port be bound again soon after an
    // earlier server used it.
    impl.acceptor.set_option(asio::socket_base::reuse_address(true));
    impl.acceptor.bind(endpoint);
    impl.acceptor.listen(asio::socket_base::max_listen_connections);
    // The first accept is queued before the threads start, because run() returns immediately when
    // it finds no work. A thread count of 0 is raised to 1 below.
    impl.Accept();
    for (unsigned i = 0; i < std::max(1u, impl.options.threads); ++i) {
        impl.threads.emplace_back([&impl] { impl.io.run(); });
    }
}

LoopbackServer::~LoopbackServer() {
    // Handlers not yet started are dropped, and one already running finishes before its thread can
    // be joined. A replier that blocks therefore blocks the destructor as well.
    impl_->io.stop();
    for (auto& thread : impl_->threads) {
        thread.join();
    }
}

std::uint16_t LoopbackServer::Port() const {
    // Asks the socket rather than the options, since with port 0 the system picks the number at
    // bind.
    return impl_->acceptor.local_endpoint().port();
}

std::string LoopbackServer::BaseUrl() const {
    return std::string(impl_->options.tls ? "https://" : "http://") + (impl_->options.ipv6 ? "[::1]" : "127.0.0.1") +
           ":" + std::to_string(Port());
}

std::size_t LoopbackServer::PushWebsocketMessage(const std::string& message) {
    std::lock_guard lock(impl_->mutex);
    // Calling a push function both posts the message and tells whether the session still exists,
    // so one pass sends and removes the dead entries. The count covers sessions the message was
    // queued for, not completed writes.
    std::erase_if(impl_->pushers, [&](const auto& push) { return !push(message); });
    return impl_->pushers.size();
}

std::size_t LoopbackServer::CloseWebsockets() {
    std::lock_guard lock(impl_->mutex);
    std::size_t closed = 0;
    for (const auto& close : impl_->closers) {
        // Sessions that ended by themselves return false and are not counted: three entries with
        // one client already gone give 2.
        closed += close() ? 1 : 0;
    }
    // Both lists are emptied, so a later push skips the sessions closed here and a second call
    // returns 0 unless new ones have joined.
    impl_->closers.clear();
    impl_->pushers.clear();
    return closed;
}

void LoopbackServer::SetReply(ScriptedReply reply) {
    // A fixed reply is a replier that ignores the request and returns a copy. SetReplier takes the
    // lock, so taking it here too would deadlock.
    SetReplier([reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void LoopbackServer::SetReplier(std::function<ScriptedReply(const RecordedRequest&)> replier) {
    std::lock_guard lock(impl_->mutex);
    impl_->replier = std::move(replier);
}

void LoopbackServer::SetWebsocketScript(WebsocketScript script) {
    std::lock_guard lock(impl_->mutex);
    impl_->websocket_script = std::move(script);
}

std::vector<RecordedRequest> LoopbackServer::Requests() const {
    std::lock_guard lock(impl_->mutex);
    // A snapshot copied under the lock; requests arriving later do not appear in it. It is empty
    // when recording is off.
    return impl_->requests;
}

bool LoopbackServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(impl_->mutex);
    // The count runs from the server's start and is not reset: after 3 requests, waiting for two
    // more means passing 5. A count already reached returns true without waiting, and the mutex is
    // free during the wait so that sessions can record.
    return impl_->changed.wait_for(lock, timeout, [&] { return impl_->request_count >= count; });
}

bool LoopbackServer::WaitForWebsocketMessages(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(impl_->mutex);
    // A session records just its first message, so `count` here amounts to a number of connections
    // that have sent one.
    return impl_->changed.wait_for(lock, timeout, [&] { return impl_->websocket_message_count >= count; });
}

std::size_t LoopbackServer::AcceptedConnections() const {
    return impl_->accepted.load();
}

}  // namespace ovra::test
