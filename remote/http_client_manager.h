#pragma once

#include "remote/http_handlers.h"

#include <boost/url/url.hpp>
#include <boost/url/url_view.hpp>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

class HttpConnection;
class Websocket;

// The one object through which the station talks to its servers: one network
// thread running one I/O context, one TLS client context, and the servers'
// base URLs (the position is the server index). Request and OpenWebsocket
// return at once from any thread; every outcome reaches its handler on the
// network thread, one handler at a time.
//
// States: constructed (requests are queued and run once started), running,
// stopped (requests are refused: empty weak pointer, handler never called)
// and gone (pending exchanges are destroyed without their handlers).
// Start, Stop and the destructor belong to the thread that owns the manager,
// never to the network thread or a reply worker.
class HttpClientManager {
public:
    // Fails with boost::system::system_error ("context") when the TLS library
    // cannot make the client context.
    explicit HttpClientManager(HttpClientTimeouts timeouts = {});
    ~HttpClientManager();

    HttpClientManager(const HttpClientManager&) = delete;
    HttpClientManager& operator=(const HttpClientManager&) = delete;

    // Stops, joins the previous network thread, replaces the base URLs and runs
    // a new network thread; operations queued meanwhile run on it. Throws
    // std::system_error on the network thread itself (resource deadlock) or
    // when no thread can be made.
    void Start(std::vector<boost::urls::url> server_base_urls);

    // Stops the I/O context without joining: the network thread leaves as soon
    // as the handler it runs (if any) returns; queued handlers wait for a Start.
    void Stop();

    // Starts one exchange. `body` absent: no body and no "Content-Length".
    // The weak pointer expires when the exchange has ended; callers may drop it.
    std::weak_ptr<HttpConnection> Request(HttpVerb verb, boost::urls::url_view url, std::optional<std::string> body,
                                          HttpResponseHandler handler);
    std::weak_ptr<HttpConnection> Request(HttpVerb verb, boost::urls::url_view url, std::optional<std::string> body,
                                          HttpResponseStatusHandler handler);

    // Runs `work` on the network thread like a reply handler (for an outcome
    // that needs no exchange); false, and `work` never runs, once stopped.
    bool Post(std::function<void()> work);

    // Runs `work` off the network thread, on one of a few reply workers (one
    // per core beside the network thread, at most four): the work done on a
    // reply that needs no socket (reading its JSON, rebuilding a history),
    // so that the network thread only moves bytes. Work of one lane runs in
    // the order posted and never two at once; lanes (any number, taken
    // modulo kWorkLanes) run side by side. False once stopped: `work` is
    // then left untouched with the caller. Work still queued when the
    // manager goes is dropped.
    static constexpr std::size_t kWorkLanes = 16;
    bool PostWork(std::size_t lane, std::function<void()>&& work);

    // Opens the WebSocket of the server with this base URL (always plain TCP,
    // whatever the scheme) and sends `first_message` once it is open.
    std::weak_ptr<Websocket> OpenWebsocket(boost::urls::url_view server_base_url, std::string first_message,
                                           WebsocketMessageHandler handler);

    // Written only by Start, before the first request; read without a lock.
    const std::vector<boost::urls::url>& ServerBaseUrls() const { return server_base_urls_; }
    // The base URL of a server index, or nullptr outside the list.
    const boost::urls::url* ServerBaseUrl(std::size_t server_index) const;

    // Adds a trusted certificate authority (PEM) besides the system's store,
    // for a private CA of the shop (and for tests). Call before Start.
    // Throws boost::system::system_error when the text holds no certificate.
    void AddCertificateAuthority(std::string_view pem);

    // True from Stop to the next Start: what Request, Post, PostWork and
    // OpenWebsocket refuse on. The manager's own state, never the I/O
    // context's, which the network thread also changes as it runs.
    bool IsStopped() const;

private:
    struct Network;

    // Set by Start before it returns and by Stop before the context stops, on
    // the owner's thread; read by any thread.
    std::atomic<bool> stopped_{false};

    std::unique_ptr<Network> network_;
    HttpClientTimeouts timeouts_;
    std::vector<boost::urls::url> server_base_urls_;
};

}  // namespace ovra
