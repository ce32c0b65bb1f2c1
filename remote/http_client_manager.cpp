#include "remote/http_client_manager.h"

#include "remote/http_connection.h"
#include "remote/websocket.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/thread_pool.hpp>

#include <openssl/ssl.h>
#include <pthread.h>

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace ovra {

namespace asio = boost::asio;
namespace ssl = asio::ssl;

namespace {

ssl::context MakeTlsClientContext() {
    // Throws system_error "context" with the library's code when OpenSSL fails.
    ssl::context context(ssl::context::tls_client);
    ::SSL_CTX_set_min_proto_version(context.native_handle(), TLS1_2_VERSION);
    ::SSL_CTX_set_max_proto_version(context.native_handle(), TLS1_2_VERSION);
    context.set_options(ssl::context::default_workarounds | ssl::context::no_compression);
    context.set_verify_mode(ssl::verify_peer);
    // The system's trust store; a missing store leaves only added authorities,
    // so every server certificate then fails: never a silent pass.
    boost::system::error_code ignored;
    context.set_default_verify_paths(ignored);
    return context;
}

unsigned ReplyWorkerCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u);
}

}  // namespace

// Members in the order of destruction that matters (reverse of declaration):
// the thread is joined before the I/O context goes, and the I/O context,
// whose destruction destroys the unfinished connections, before the TLS
// context. The workers are stopped and joined first of all (see the
// destructor), so no work runs while the rest goes.
struct HttpClientManager::Network {
    using WorkGuard = asio::executor_work_guard<asio::io_context::executor_type>;
    using Lane = asio::strand<asio::thread_pool::executor_type>;

    ssl::context tls = MakeTlsClientContext();
    asio::io_context io;
    std::shared_ptr<WorkGuard> work_guard;
    std::thread thread;
    asio::thread_pool workers{ReplyWorkerCount()};
    std::vector<Lane> lanes = MakeLanes(workers);

    static std::vector<Lane> MakeLanes(asio::thread_pool& pool) {
        std::vector<Lane> made;
        made.reserve(kWorkLanes);
        for (std::size_t i = 0; i < kWorkLanes; ++i) {
            made.push_back(asio::make_strand(pool.get_executor()));
        }
        return made;
    }
};

HttpClientManager::HttpClientManager(HttpClientTimeouts timeouts)
    : network_(std::make_unique<Network>()), timeouts_(timeouts) {}

HttpClientManager::~HttpClientManager() {
    Stop();
    network_->workers.stop();
    network_->workers.join();
    // On the network thread itself join() throws (resource deadlock), which
    // ends the process: the owner releases the manager on its own thread.
    if (network_->thread.joinable()) {
        network_->thread.join();
    }
}

void HttpClientManager::Start(std::vector<boost::urls::url> server_base_urls) {
    Stop();
    if (network_->thread.joinable()) {
        if (network_->thread.get_id() == std::this_thread::get_id()) {
            throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur),
                                    "HttpClientManager::Start on the network thread");
        }
        network_->thread.join();
    }
    server_base_urls_ = std::move(server_base_urls);
    network_->work_guard = std::make_shared<Network::WorkGuard>(network_->io.get_executor());
    network_->io.restart();
    network_->thread = std::thread([&io = network_->io] {
        // Named for top, perf and the debugger.
        ::pthread_setname_np(::pthread_self(), "ovra-network");
        io.run();
    });
    // Only once the thread runs: a request taken from here on is run, and a
    // request made right after Start returns is never refused.
    stopped_.store(false);
}

void HttpClientManager::Stop() {
    stopped_.store(true);
    network_->work_guard.reset();
    network_->io.stop();
}

bool HttpClientManager::IsStopped() const {
    return stopped_.load();
}

namespace {

template <class Handler>
std::shared_ptr<HttpConnection> StartExchange(asio::io_context& io, ssl::context& tls, HttpVerb verb,
                                              boost::urls::url_view url, std::optional<std::string> body,
                                              Handler handler, std::chrono::steady_clock::duration deadline) {
    auto connection = std::make_shared<HttpConnection>(io.get_executor(), tls, url, verb, std::move(body),
                                                       HttpConnection::Handler(std::move(handler)), deadline);
    connection->Run();
    return connection;
}

}  // namespace

std::weak_ptr<HttpConnection> HttpClientManager::Request(HttpVerb verb, boost::urls::url_view url,
                                                         std::optional<std::string> body, HttpResponseHandler handler) {
    if (IsStopped()) {
        return {};
    }
    return StartExchange(network_->io, network_->tls, verb, url, std::move(body), std::move(handler),
                         timeouts_.exchange);
}

std::weak_ptr<HttpConnection> HttpClientManager::Request(HttpVerb verb, boost::urls::url_view url,
                                                         std::optional<std::string> body,
                                                         HttpResponseStatusHandler handler) {
    if (IsStopped()) {
        return {};
    }
    return StartExchange(network_->io, network_->tls, verb, url, std::move(body), std::move(handler),
                         timeouts_.exchange);
}

bool HttpClientManager::Post(std::function<void()> work) {
    if (IsStopped()) {
        return false;
    }
    asio::post(network_->io.get_executor(), std::move(work));
    return true;
}

bool HttpClientManager::PostWork(std::size_t lane, std::function<void()>&& work) {
    if (IsStopped()) {
        return false;
    }
    asio::post(network_->lanes[lane % kWorkLanes], std::move(work));
    return true;
}

std::weak_ptr<Websocket> HttpClientManager::OpenWebsocket(boost::urls::url_view server_base_url,
                                                          std::string first_message,
                                                          WebsocketMessageHandler handler) {
    if (IsStopped()) {
        return {};
    }
    // The address without IPv6 brackets is what the resolver understands; the
    // brackets come back in the handshake's "Host".
    auto socket = std::make_shared<Websocket>(asio::make_strand(network_->io),
                                              std::string(server_base_url.encoded_host_address()),
                                              server_base_url.port_number(), std::move(handler), timeouts_);
    socket->Run(std::move(first_message));
    return socket;
}

const boost::urls::url* HttpClientManager::ServerBaseUrl(std::size_t server_index) const {
    return server_index < server_base_urls_.size() ? &server_base_urls_[server_index] : nullptr;
}

void HttpClientManager::AddCertificateAuthority(std::string_view pem) {
    network_->tls.add_certificate_authority(asio::buffer(pem.data(), pem.size()));
}

}  // namespace ovra
