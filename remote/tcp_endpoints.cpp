#include "remote/tcp_endpoints.h"

#include <boost/asio/error.hpp>

#include <charconv>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace ovra {

namespace ip = boost::asio::ip;

boost::system::error_code UnspecifiedAddressError() {
    return boost::asio::error::host_unreachable;
}

std::vector<ip::tcp::endpoint> ConnectableEndpoints(const ip::tcp::resolver::results_type& results) {
    std::vector<ip::tcp::endpoint> endpoints;
    endpoints.reserve(results.size());
    for (const auto& entry : results) {
        if (!entry.endpoint().address().is_unspecified()) {
            endpoints.push_back(entry.endpoint());
        }
    }
    return endpoints;
}

std::optional<ip::tcp::endpoint> LiteralEndpoint(std::string_view host, std::string_view port) {
    unsigned number = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
    // from_chars stops at the first character that is not a digit, so "80x" parses as 80 and is
    // refused only because end falls short of the text.
    if (ec != std::errc{} || end != port.data() + port.size() || port.empty() || number > 65535) {
        return std::nullopt;
    }
    boost::system::error_code error;
    // The overload with an error code reports a host name as a failure instead of throwing.
    const ip::address address = ip::make_address(std::string(host), error);
    if (error) {
        return std::nullopt;
    }
    return ip::tcp::endpoint(address, static_cast<unsigned short>(number));
}

void EnableTcpKeepAlive(ip::tcp::socket& socket) {
    // Probe after 20 s of silence, every 5 s, give up after 3 misses: a dead
    // server is noticed within about 35 s.
    const int fd = socket.native_handle();
    const int on = 1;
    const int idle_seconds = 20;
    const int interval_seconds = 5;
    const int probes = 3;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle_seconds, sizeof idle_seconds);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval_seconds, sizeof interval_seconds);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
}

}  // namespace ovra
