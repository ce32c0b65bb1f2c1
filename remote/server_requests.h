#pragma once

#include "remote/http_handlers.h"

#include <boost/system/error_code.hpp>
#include <boost/url/url.hpp>
#include <boost/url/url_view.hpp>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ovra {

struct CycleStandard;

// The direction word in the transfer paths: "rx" machine to station (an
// upload), "tx" station to machine (a download).
enum class TransferDirection { Rx, Tx };
std::string_view DirectionWord(TransferDirection direction);

// One request ready to send, or why it must not be sent. A request is never
// sent half-built: when `error` is set, the caller hands the error to the
// reply handler as it would a transport failure.
struct ServerRequest {
    HttpVerb verb = HttpVerb::Get;
    boost::urls::url url;
    std::optional<std::string> body;  // POST and PUT only
    boost::system::error_code error;

    bool Sendable() const { return !error; }
};

// Reasons a request is not sent; their messages are what the user sees.
boost::system::error_code UnwritableBodyError();     // DumpJson refused a member
boost::system::error_code UnconvertiblePathError();  // a path that is not valid UTF-16
boost::system::error_code UnknownServerError();      // a server index past the list

// RFC 3986 unreserved bytes stay as they are, every other byte becomes %XX in
// upper case: a blank is "%20" (never "+"), and "&", "=", "+", "#", "%" and
// each byte of a UTF-8 sequence are escaped, so a value can never end its
// parameter or the query.
std::string PercentEncodeQueryValue(std::string_view value);
// "name=value&name=value", each value encoded; the names are our own words.
std::string MakeEncodedQuery(std::initializer_list<std::pair<std::string_view, std::string_view>> parameters);

// The query of requests 5 to 7: machine, then token.
std::string MachineQuery(std::string_view machine_name, std::string_view token);

// The eleven requests. `base` is the server's base URL; names, tokens and
// texts are UTF-8.
ServerRequest LoginRequest(boost::urls::url_view base, std::string_view token);
ServerRequest LogoutRequest(boost::urls::url_view base, std::string_view token);
ServerRequest ServerConfigRequest(boost::urls::url_view base, std::string_view token);
ServerRequest MachineListRequest(boost::urls::url_view base, std::string_view token);
ServerRequest MachineConfigRequest(boost::urls::url_view base, std::string_view machine_query);
ServerRequest MachineStatusRequest(boost::urls::url_view base, std::string_view machine_query);
// Takes the already encoded query text of the status request as it stands.
ServerRequest MachineHistoryRequest(boost::urls::url_view base, std::string_view machine_query);
ServerRequest SetStatusRequest(boost::urls::url_view base, std::string_view machine_name, std::string_view state_name,
                               std::string_view token);
ServerRequest SetPartRequest(boost::urls::url_view base, std::string_view machine_name, const CycleStandard& part,
                             std::string_view token);
// `path` is the folder as UTF-8 (the caller converts it with ToUtf8).
ServerRequest RemoteDirectoryRequest(boost::urls::url_view base, TransferDirection direction,
                                     std::string_view machine_name, std::string_view path, std::string_view token);
// The path is converted strictly: a path with an unpaired surrogate is not
// sent at all, since a truncated path could name (and queue) another file.
ServerRequest QueueTransferRequest(boost::urls::url_view base, TransferDirection direction,
                                   std::string_view machine_name, std::u16string_view path, std::string_view token);

}  // namespace ovra
