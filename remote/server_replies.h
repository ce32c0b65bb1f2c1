#pragma once

#include "remote/remote_directory.h"

#include <boost/system/error_code.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ovra {

class JsonValue;

// The short replies of the requests beside the monitoring: the login's token
// and the answers to what the user asks (set a state or a part, list a
// folder, queue a transfer). Read apart from the network code, so each
// reply's every outcome can be checked from its bytes alone.

// The token of a login reply: its string "token", else empty. A transport
// error leaves an empty body, which does not parse, so the token is erased
// then too and the next round brings a new one.
std::string LoginReplyToken(std::string_view body);

// Why a reply to a request the user started failed, in the words the user
// sees: the transport error, "Server replied HTTP <status>" (with the
// server's "error" text when it sent one), or "Invalid reply from server".
// nullopt for a good reply, whose JSON is then in `parsed`.
std::optional<std::string> UserReplyFailure(std::string_view body, boost::system::error_code error, unsigned status,
                                            JsonValue& parsed);

// What the user is told after a queue request: the failure, else the
// server's "error" text, else "Request has been issued".
std::string QueueReplyMessage(std::string_view body, boost::system::error_code error, unsigned status);

// A listing reply: its entries, or the text of the failure (the reply's
// failure, else the server's "error" text).
using ListingOutcome = std::variant<std::vector<DncDirectoryEntry>, std::string>;
ListingOutcome ReadListingReply(std::string_view body, boost::system::error_code error, unsigned status);

}  // namespace ovra
