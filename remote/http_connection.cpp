#include "remote/http_connection.h"

#include "foundation/edition.h"
#include "foundation/no_case.h"
#include "remote/tcp_endpoints.h"
#include "remote/url_normalization.h"

#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <optional>

namespace ovra {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using boost::system::error_code;

namespace {

http::verb ToBeastVerb(HttpVerb verb) {
    switch (verb) {
    case HttpVerb::Get: return http::verb::get;
    case HttpVerb::Post: return http::verb::post;
    case HttpVerb::Put: return http::verb::put;
    case HttpVerb::Delete: return http::verb::delete_;
    }
    return http::verb::get;
}

error_code LastTlsError() {
    const unsigned long code = ::ERR_get_error();
    return error_code(static_cast<int>(code != 0 ? code : SSL_R_UNINITIALIZED), asio::error::get_ssl_category());
}

bool IsIpLiteral(const boost::urls::url& url) {
    return url.host_type() == boost::urls::host_type::ipv4 || url.host_type() == boost::urls::host_type::ipv6;
}

}  // namespace

// The parts of an exchange that need Beast. Only one of the two streams
// exists: plain connections do not pay for an SSL object they never use.
struct HttpConnection::Exchange {
    Exchange(const NetworkExecutor& executor, ssl::context& tls, bool use_tls) {
        if (use_tls) {
            secure.emplace(executor, tls);
        } else {
            plain.emplace(executor);
        }
    }

    beast::tcp_stream& Tcp() { return secure ? beast::get_lowest_layer(*secure) : *plain; }

    template <class Step>
    void WithStream(Step&& step) {
        if (secure) {
            step(*secure);
        } else {
            step(*plain);
        }
    }

    // Made only for a host name: an address literal needs no resolver.
    std::optional<asio::ip::tcp::resolver> resolver;
    std::optional<beast::ssl_stream<beast::tcp_stream>> secure;
    std::optional<beast::tcp_stream> plain;
    std::vector<asio::ip::tcp::endpoint> endpoints;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    http::response<http::string_body> response;
    bool completed = false;
};

HttpConnection::HttpConnection(NetworkExecutor executor, ssl::context& tls, boost::urls::url_view url, HttpVerb verb,
                               std::optional<std::string> body, Handler handler,
                               std::chrono::steady_clock::duration deadline)
    : executor_(std::move(executor)), url_(NormalizeRequestUrl(url)), handler_(std::move(handler)),
      deadline_(deadline) {
    tls_ = CompareNoCase(url_.scheme(), "https") == 0;
    exchange_ = std::make_unique<Exchange>(executor_, tls, tls_);

    if (tls_) {
        // Name indication only for host names (an address is not a name, RFC 6066);
        // the certificate is checked against the name or the address either way.
        SSL* session = exchange_->secure->native_handle();
        const std::string host = url_.host_address();
        if (IsIpLiteral(url_)) {
            if (::X509_VERIFY_PARAM_set1_ip_asc(::SSL_get0_param(session), host.c_str()) != 1) {
                setup_error_ = LastTlsError();
            }
        } else if (::SSL_set_tlsext_host_name(session, host.c_str()) != 1 ||
                   ::SSL_set1_host(session, host.c_str()) != 1) {
            setup_error_ = LastTlsError();
        }
        if (setup_error_) {
            return;
        }
    }

    auto& request = exchange_->request;
    request.method(ToBeastVerb(verb));
    std::string target(url_.encoded_path());
    if (target.empty()) {
        target.push_back('/');  // an empty path is not a valid request target
    }
    if (url_.has_query()) {
        target += '?';
        target += url_.encoded_query();
    }
    request.target(target);
    request.version(11);
    request.set(http::field::host, url_.encoded_host_and_port());
    request.set(http::field::user_agent, EditionName(GetEdition()));
    if (body) {
        request.body() = std::move(*body);
        request.content_length(request.body().size());
    }
}

HttpConnection::~HttpConnection() = default;

void HttpConnection::Run() {
    // Every step, failures before the first byte included, runs on the
    // network thread, so the handler always runs there.
    asio::post(executor_, [self = shared_from_this()] {
        if (self->setup_error_) {
            self->Complete(self->setup_error_);
            return;
        }
        self->Resolve();
    });
}

void HttpConnection::Resolve() {
    std::string port(url_.port());
    if (!url_.has_port() || port.empty()) {
        port = tls_ ? "443" : "80";
    }
    const std::string host = url_.host_address();
    if (auto endpoint = LiteralEndpoint(host, port)) {
        // The common case: one address, connected to without a list.
        if (endpoint->address().is_unspecified()) {
            Complete(UnspecifiedAddressError());
            return;
        }
        StartDeadline();
        exchange_->Tcp().async_connect(*endpoint, [self = shared_from_this()](const error_code& error) {
            self->OnConnect(error);
        });
        return;
    }
    exchange_->resolver.emplace(executor_);
    exchange_->resolver->async_resolve(
        host, port,
        [self = shared_from_this()](const error_code& error, const asio::ip::tcp::resolver::results_type& results) {
            self->OnResolve(error, ConnectableEndpoints(results));
        });
}

void HttpConnection::OnResolve(const error_code& error, std::vector<asio::ip::tcp::endpoint> endpoints) {
    if (error) {
        Complete(error);
        return;
    }
    std::erase_if(endpoints, [](const auto& endpoint) { return endpoint.address().is_unspecified(); });
    if (endpoints.empty()) {
        Complete(UnspecifiedAddressError());
        return;
    }
    exchange_->endpoints = std::move(endpoints);
    StartDeadline();
    exchange_->Tcp().async_connect(
        exchange_->endpoints,
        [self = shared_from_this()](const error_code& error, const asio::ip::tcp::endpoint&) {
            self->OnConnect(error);
        });
}

void HttpConnection::StartDeadline() {
    exchange_->Tcp().expires_after(deadline_);
}

void HttpConnection::OnConnect(const error_code& error) {
    if (error) {
        Complete(error);
        return;
    }
    if (tls_) {
        exchange_->secure->async_handshake(
            ssl::stream_base::client,
            [self = shared_from_this()](const error_code& error) { self->OnHandshake(error); });
        return;
    }
    OnHandshake({});
}

void HttpConnection::OnHandshake(const error_code& error) {
    if (error) {
        Complete(error);
        return;
    }
    exchange_->WithStream([&](auto& stream) {
        http::async_write(stream, exchange_->request,
                          [self = shared_from_this()](const error_code& error, std::size_t) {
                              self->OnWrite(error);
                          });
    });
}

void HttpConnection::OnWrite(const error_code& error) {
    if (error) {
        Complete(error);
        return;
    }
    exchange_->WithStream([&](auto& stream) {
        http::async_read(stream, exchange_->buffer, exchange_->response,
                         [self = shared_from_this()](const error_code& error, std::size_t) {
                             self->OnRead(error);
                         });
    });
}

void HttpConnection::OnRead(error_code error) {
    // Only the socket's own end of file is a clean end. Beast reports a peer
    // that closed before any reply byte as end_of_stream and one that closed
    // inside a reply as partial_message: both are failures.
    if (error == asio::error::eof) {
        error = {};
    }
    Complete(error);
    Close();
}

void HttpConnection::Complete(const error_code& error) {
    if (exchange_->completed) {
        return;
    }
    exchange_->completed = true;
    std::string body;
    unsigned status = 0;
    if (!error) {
        body = std::move(exchange_->response.body());
        exchange_->response.body().clear();
        status = exchange_->response.result_int();
    }
    // The handler goes with its call, so whatever it holds is released now
    // rather than when the shutdown step ends. The URL goes with it too: only
    // this one call needs it, and moving it saves a copy per request.
    Handler handler = std::move(handler_);
    handler_ = HttpResponseHandler();
    if (auto* plain = std::get_if<HttpResponseHandler>(&handler)) {
        if (*plain) {
            (*plain)(std::move(url_), std::move(body), error);
        }
    } else if (auto& with_status = std::get<HttpResponseStatusHandler>(handler)) {
        with_status(std::move(url_), std::move(body), error, status);
    }
}

void HttpConnection::Close() {
    if (tls_) {
        // Runs under what is left of the deadline; its outcome changes nothing.
        exchange_->secure->async_shutdown([self = shared_from_this()](const error_code&) {});
        return;
    }
    error_code ignored;
    exchange_->Tcp().socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
}

}  // namespace ovra
