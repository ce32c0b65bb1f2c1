#pragma once

#include "foundation/remote_server_entry.h"

#include <boost/url/url.hpp>

#include <cstdint>
#include <string_view>

namespace ovra {

// "http://{address}:{port}" for one configured server; an IPv6 address is put
// in brackets, so the URL stays valid. No path and no query.
boost::urls::url MakeServerBaseUrl(std::string_view address, std::uint16_t port);
boost::urls::url MakeServerBaseUrl(const RemoteServerEntry& server);

}  // namespace ovra
