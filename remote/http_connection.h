#pragma once

#include "remote/http_handlers.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/url/url_view.hpp>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace boost::asio::ssl {
class context;
}

namespace ovra {

using NetworkStrand = boost::asio::strand<boost::asio::io_context::executor_type>;
// The network thread's executor: the manager runs its I/O context on that one
// thread, so every step of an exchange runs there, one at a time, without a
// strand's queue in between.
using NetworkExecutor = boost::asio::io_context::executor_type;

// One HTTP/1.1 request-and-reply exchange with one server over a new TCP
// connection (TLS 1.2 for "https"). Created with shared ownership and started
// once with Run(); afterwards every pending step holds a shared pointer to it,
// so it lives exactly as long as the exchange and is destroyed (closing its
// socket) when the last step ends. The handler is called exactly once, on the
// network thread, unless the I/O context is destroyed first.
//
// The Beast stream and messages live in the .cpp, so this header stays cheap.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    // Either kind of handler, called as it is (no wrapper around it).
    using Handler = std::variant<HttpResponseHandler, HttpResponseStatusHandler>;

    HttpConnection(NetworkExecutor executor, boost::asio::ssl::context& tls, boost::urls::url_view url,
                   HttpVerb verb, std::optional<std::string> body, Handler handler,
                   std::chrono::steady_clock::duration deadline);
    ~HttpConnection();

    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    void Run();

    // The normalised copy of the request URL that is sent; it is handed on to
    // the handler (moved), so it is empty once the handler has been called.
    const boost::urls::url& Url() const { return url_; }

private:
    struct Exchange;

    void Resolve();
    void OnResolve(const boost::system::error_code& error, std::vector<boost::asio::ip::tcp::endpoint> endpoints);
    void StartDeadline();
    void OnConnect(const boost::system::error_code& error);
    void OnHandshake(const boost::system::error_code& error);
    void OnWrite(const boost::system::error_code& error);
    void OnRead(boost::system::error_code error);
    void Complete(const boost::system::error_code& error);
    void Close();

    NetworkExecutor executor_;
    std::unique_ptr<Exchange> exchange_;
    boost::urls::url url_;
    bool tls_ = false;
    Handler handler_;
    std::chrono::steady_clock::duration deadline_;
    // Set when the TLS layer refused the server name; Run() then only delivers it.
    boost::system::error_code setup_error_;
};

}  // namespace ovra
