#pragma once

#include <boost/asio/ip/address.hpp>

#include <cstdint>
#include <filesystem>

namespace ovra {

// One configured OvraDNC server. Its position in the server list is the server
// index used everywhere else (MachineSpecifier, session tokens, base URLs).
struct RemoteServerEntry {
    std::filesystem::path path;        // install folder as the station reaches it; root of its "_SETUP", "_TMP", "_MONITORING"
    boost::asio::ip::address address;  // IPv4 or IPv6; default 0.0.0.0, which is never connected to
    std::uint16_t port = 80;           // TCP port of its REST interface and WebSocket

    friend bool operator==(const RemoteServerEntry&, const RemoteServerEntry&) = default;
};

}  // namespace ovra
