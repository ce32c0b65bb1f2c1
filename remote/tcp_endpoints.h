#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/system/error_code.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

// The error a request or WebSocket gets when its host names only unspecified
// addresses (0.0.0.0, ::): on Linux a connect to those reaches the local host,
// which is never the server the user configured.
boost::system::error_code UnspecifiedAddressError();

// The endpoints of a resolution in the resolver's order, without unspecified addresses.
std::vector<boost::asio::ip::tcp::endpoint> ConnectableEndpoints(
    const boost::asio::ip::tcp::resolver::results_type& results);

// The endpoint of a host that is an IP address literal (without brackets) and a
// decimal port, so that the common case needs no trip through the resolver.
// Empty when the host is a name or the port text is not a number in 0..65535.
std::optional<boost::asio::ip::tcp::endpoint> LiteralEndpoint(std::string_view host, std::string_view port);

// Lets the kernel notice a peer that vanished without closing, on a connection
// that otherwise stays silent for hours; invisible to the peer. Failures are
// ignored: the connection works without it.
void EnableTcpKeepAlive(boost::asio::ip::tcp::socket& socket);

}  // namespace ovra
