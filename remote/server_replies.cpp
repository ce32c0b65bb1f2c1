/*
 * Turns the body, transport error and HTTP status of a reply into a value or a text for the user.
 * UserReplyFailure is the shared gate: the queue and listing readers use the parsed JSON only
 * after it returns nullopt, then still look for an "error" string, which a 2xx reply can carry
 * too. The login reader parses the body alone.
 */
#include "remote/server_replies.h"

#include "foundation/json_reader.h"
#include "foundation/json_value.h"

#include <fmt/format.h>

namespace ovra {

namespace {

constexpr JsonDepthLimit kReplyDepth{512, 0};

bool IsSuccessStatus(unsigned status) {
    return status >= 200 && status < 300;
}

}  // namespace

std::string LoginReplyToken(std::string_view body) {
    auto parsed = ParseJson(body, kReplyDepth);
    return parsed.error == 0 ? parsed.value.Member("token").AsString("") : std::string();
}

std::optional<std::string> UserReplyFailure(std::string_view body, boost::system::error_code error, unsigned status,
                                            JsonValue& parsed) {
    if (error) {
        return error.message();
    }
    // Parsed before the status is checked, because a refusal's body may hold the server's reason:
    // status 409 with {"error":"busy"} gives "Server replied HTTP 409: busy", while an unreadable
    // body leaves just the number.
    auto result = ParseJson(body, kReplyDepth);
    if (!IsSuccessStatus(status)) {
        std::string text = fmt::format("Server replied HTTP {}", status);
        if (result.error == 0 && result.value.Member("error").IsString()) {
            text += ": ";
            text += result.value.Member("error").StringPayload();
        }
        return text;
    }
    if (result.error != 0) {
        return std::string("Invalid reply from server");
    }
    // The one place that writes `parsed`, so after a failure the caller's value is as it was.
    parsed = std::move(result.value);
    return std::nullopt;
}

std::string QueueReplyMessage(std::string_view body, boost::system::error_code error, unsigned status) {
    JsonValue reply;
    if (auto failure = UserReplyFailure(body, error, status, reply)) {
        return std::move(*failure);
    }
    if (reply.Member("error").IsString()) {
        return std::string(reply.Member("error").StringPayload());
    }
    return "Request has been issued";
}

ListingOutcome ReadListingReply(std::string_view body, boost::system::error_code error, unsigned status) {
    JsonValue reply;
    if (auto failure = UserReplyFailure(body, error, status, reply)) {
        return std::move(*failure);
    }
    if (reply.Member("error").IsString()) {
        return std::string(reply.Member("error").StringPayload());
    }
    return ReadDirectoryEntriesFromJson(reply.Member("files"));
}

}  // namespace ovra
