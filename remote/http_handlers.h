#pragma once

#include <boost/system/error_code.hpp>
#include <boost/url/url.hpp>

#include <chrono>
#include <functional>
#include <string>

namespace ovra {

// The verbs the station sends to its servers.
enum class HttpVerb { Get, Post, Put, Delete };

// Outcome of one HTTP exchange: the (normalised) request URL, the reply body
// (empty after a transport error) and the transport error. The HTTP status is
// deliberately not part of it: the protocol's handlers judge a reply by its body.
using HttpResponseHandler =
    std::function<void(boost::urls::url url, std::string body, boost::system::error_code error)>;

// The same with the HTTP status code of the reply (0 when no reply was read),
// for the few requests whose outcome the user sees.
using HttpResponseStatusHandler = std::function<void(
    boost::urls::url url, std::string body, boost::system::error_code error, unsigned status)>;

// One received WebSocket message, or an empty text with the error that ended
// the connection (delivered exactly once, last).
using WebsocketMessageHandler = std::function<void(std::string message, boost::system::error_code error)>;

// Time limits of the network client. The defaults are the product's; tests
// shorten them so that no test waits half a minute.
struct HttpClientTimeouts {
    // One deadline for connect, TLS handshake, write and read of an exchange,
    // set once after name resolution and never renewed.
    std::chrono::steady_clock::duration exchange = std::chrono::seconds(30);
    // Connect of a WebSocket, and separately its opening handshake.
    std::chrono::steady_clock::duration websocket_connect = std::chrono::seconds(30);
    std::chrono::steady_clock::duration websocket_handshake = std::chrono::seconds(30);
};

}  // namespace ovra
