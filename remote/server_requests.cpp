/*
 * Builds the HTTP requests for a server as plain values: verb, URL, JSON body and an error code;
 * nothing is sent here. Each builder goes through MakeRequest for the URL, and those with a body
 * then fill it through SetBody. A request that could not be built is still returned, with its
 * error set, so that field has to be looked at before the rest is used. GET and DELETE requests
 * carry the token in the query, POST and PUT requests in the body.
 */
#include "remote/server_requests.h"

#include "foundation/json_utf8.h"
#include "foundation/json_value.h"
#include "foundation/json_writer.h"
#include "machines/production/cycle_standard.h"

#include <boost/system/errc.hpp>
#include <boost/url/pct_string_view.hpp>

namespace ovra {

namespace errc = boost::system::errc;

// Any value other than Rx gives "tx". The word becomes a segment of the directory and queue paths,
// so changing it changes the endpoint that is called.
std::string_view DirectionWord(TransferDirection direction) {
    return direction == TransferDirection::Rx ? "rx" : "tx";
}

// Stands for two refusals: a body that DumpJson cannot write and a query that is not valid
// percent-encoded text.
boost::system::error_code UnwritableBodyError() {
    return errc::make_error_code(errc::invalid_argument);
}

boost::system::error_code UnconvertiblePathError() {
    return errc::make_error_code(errc::illegal_byte_sequence);
}

boost::system::error_code UnknownServerError() {
    return errc::make_error_code(errc::no_such_device_or_address);
}

namespace {

// Explicit ranges keep the answer independent of the locale. Bytes from 0x80 up match none of
// them, so each byte of a multi-byte UTF-8 character is escaped.
bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Path and query are set as encoded text, so nothing re-encodes (or decodes)
// what was built here.
ServerRequest MakeRequest(HttpVerb verb, boost::urls::url_view base, std::string_view path, std::string_view query) {
    ServerRequest request;
    request.verb = verb;
    // Copies the base into a URL the request owns, so the request does not depend on the caller's
    // view staying alive; the path and query are then replaced in the copy.
    request.url = boost::urls::url(base);
    request.url.set_encoded_path(path);
    // Our own encoder made the text; a stored text that is not a valid
    // encoded query is refused rather than sent as a different one.
    auto checked = boost::urls::make_pct_string_view(query);
    // An incomplete escape such as "%4" ends up here as an error value; passing the plain text
    // straight to set_encoded_query would throw instead. The request goes back with its path set
    // but without this query.
    if (!checked) {
        request.error = UnwritableBodyError();
        return request;
    }
    request.url.set_encoded_query(*checked);
    return request;
}

// The body members come out in key order, as DumpJson writes any object.
void SetBody(ServerRequest& request, const JsonValue& body) {
    auto written = DumpJson(body);
    // On failure the body is left unset and just the error tells the caller, so no half-written
    // JSON can end up in a request.
    if (written.error != 0) {
        request.error = UnwritableBodyError();
        return;
    }
    request.body = std::move(written.text);
}

}  // namespace

// Works byte by byte: an unreserved byte is copied, any other becomes '%' and two upper-case hex
// digits. A '/' is 0x2F, so its high half 2 and low half 15 pick "%2F", and "A b" becomes "A%20b".
std::string PercentEncodeQueryValue(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (char ch : value) {
        // Plain char may be signed. Without the cast a byte such as 0xC3 would be negative, and
        // the shift below would index before the start of kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

// Joins the pairs in the order given. Names are appended as they are, so pass only names that need
// no escaping; values are escaped, which keeps a '&' or '=' inside one from splitting it. For
// example, machine "M 1" and token "a&b" give "machine=M%201&token=a%26b".
std::string MakeEncodedQuery(std::initializer_list<std::pair<std::string_view, std::string_view>> parameters) {
    std::string query;
    for (const auto& [name, value] : parameters) {
        if (!query.empty()) {
            query.push_back('&');
        }
        query.append(name);
        query.push_back('=');
        query.append(PercentEncodeQueryValue(value));
    }
    return query;
}

std::string MachineQuery(std::string_view machine_name, std::string_view token) {
    return MakeEncodedQuery({{"machine", machine_name}, {"token", token}});
}

ServerRequest LoginRequest(boost::urls::url_view base, std::string_view token) {
    auto request = MakeRequest(HttpVerb::Post, base, "/api/login", "");
    JsonValue body;
    body["pass"] = JsonValue("");
    body["token"] = JsonValue(std::string(token));
    body["type"] = JsonValue("ovralt");  // the kind of client this station is
    body["user"] = JsonValue("");
    SetBody(request, body);
    return request;
}

ServerRequest LogoutRequest(boost::urls::url_view base, std::string_view token) {
    return MakeRequest(HttpVerb::Delete, base, "/api/login", MakeEncodedQuery({{"token", token}}));
}

ServerRequest ServerConfigRequest(boost::urls::url_view base, std::string_view token) {
    return MakeRequest(HttpVerb::Get, base, "/api/config", MakeEncodedQuery({{"token", token}}));
}

ServerRequest MachineListRequest(boost::urls::url_view base, std::string_view token) {
    return MakeRequest(HttpVerb::Get, base, "/api/machines", MakeEncodedQuery({{"token", token}}));
}

// This builder and the two after it take a finished query, such as MachineQuery returns, and do
// not encode it again: a second pass would turn "%20" into "%2520" and name another machine.
ServerRequest MachineConfigRequest(boost::urls::url_view base, std::string_view machine_query) {
    return MakeRequest(HttpVerb::Get, base, "/api/machine/config", machine_query);
}

ServerRequest MachineStatusRequest(boost::urls::url_view base, std::string_view machine_query) {
    return MakeRequest(HttpVerb::Get, base, "/api/machine/status", machine_query);
}

ServerRequest MachineHistoryRequest(boost::urls::url_view base, std::string_view machine_query) {
    return MakeRequest(HttpVerb::Get, base, "/api/machine/history", machine_query);
}

ServerRequest SetStatusRequest(boost::urls::url_view base, std::string_view machine_name, std::string_view state_name,
                               std::string_view token) {
    auto request = MakeRequest(HttpVerb::Put, base, "/api/machine/event", "");
    JsonValue body;
    body["machine"] = JsonValue(std::string(machine_name));
    body["name"] = JsonValue(std::string(state_name));
    body["token"] = JsonValue(std::string(token));
    SetBody(request, body);
    return request;
}

ServerRequest SetPartRequest(boost::urls::url_view base, std::string_view machine_name, const CycleStandard& part,
                             std::string_view token) {
    auto request = MakeRequest(HttpVerb::Put, base, "/api/machine/part", "");
    JsonValue body;
    body["machine"] = JsonValue(std::string(machine_name));
    // The part goes in as a nested JSON value beside the machine name, not as text.
    body["part"] = part.ToJson();
    body["token"] = JsonValue(std::string(token));
    SetBody(request, body);
    return request;
}

ServerRequest RemoteDirectoryRequest(boost::urls::url_view base, TransferDirection direction,
                                     std::string_view machine_name, std::string_view path, std::string_view token) {
    const std::string target = "/api/machine/" + std::string(DirectionWord(direction)) + "/dir";
    // The folder is escaped like any other value, so its slashes arrive as "%2F" within `path` and
    // never become part of the URL's own path.
    return MakeRequest(HttpVerb::Get, base, target,
                       MakeEncodedQuery({{"machine", machine_name}, {"token", token}, {"path", path}}));
}

ServerRequest QueueTransferRequest(boost::urls::url_view base, TransferDirection direction,
                                   std::string_view machine_name, std::u16string_view path, std::string_view token) {
    const std::string target = "/api/machine/" + std::string(DirectionWord(direction)) + "/queue";
    auto request = MakeRequest(HttpVerb::Put, base, target, "");
    // The path arrives as UTF-16 and the JSON body needs UTF-8. Text that does not convert, such
    // as a lone surrogate, ends the build before a body exists, with an error different from the
    // one for an unwritable body.
    auto converted = Utf16ToUtf8Checked(path.data(), path.data() + path.size());
    if (converted.error != 0) {
        request.error = UnconvertiblePathError();
        return request;
    }
    JsonValue body;
    body["machine"] = JsonValue(std::string(machine_name));
    body["path"] = JsonValue(std::move(converted.text));
    body["token"] = JsonValue(std::string(token));
    SetBody(request, body);
    return request;
}

}  // namespace ovra
