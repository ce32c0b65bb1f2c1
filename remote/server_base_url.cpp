#include "remote/server_base_url.h"

namespace ovra {

boost::urls::url MakeServerBaseUrl(std::string_view address, std::uint16_t port) {
    boost::urls::url url;
    url.set_scheme("http");
    // An IPv4 or IPv6 address becomes an address host (IPv6 with brackets);
    // any other text a percent-encoded name, never a broken URL.
    url.set_host_address(address);
    url.set_port_number(port);
    return url;
}

}  // namespace ovra

namespace ovra {

boost::urls::url MakeServerBaseUrl(const RemoteServerEntry& server) {
    return MakeServerBaseUrl(server.address.to_string(), server.port);
}

}  // namespace ovra
