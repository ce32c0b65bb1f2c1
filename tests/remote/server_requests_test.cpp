/*
 * Checks the requests that the builder functions make for the server's API, without sending them.
 * Verb, host, target and body are compared as exact text, so a changed key order or escape fails.
 * Query values are percent-encoded and bodies are JSON, and the same awkward token runs through
 * both. Input that cannot be encoded must give a request that carries an error and is not
 * sendable.
 */
#include "remote/server_requests.h"

#include "foundation/json_writer.h"
#include "machines/production/cycle_standard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ovra {
namespace {

const boost::urls::url kBase("http://10.0.0.5:8080");

// The build step is a function, so a request is made only inside the loop, under the trace of its
// case. A body of nullopt means no body at all, which differs from an empty one.
struct BuilderCase {
    const char* label;
    std::function<ServerRequest()> build;
    HttpVerb verb;
    std::string target;  // path and query as sent
    std::optional<std::string> body;
};

// Pastes machine and token in unescaped, so callers pass text that is already JSON-escaped. The
// part comes from its own ToJson, so this pins where the part stands in the body and not how its
// fields are written.
std::string PartBody(const std::string& machine, const std::string& token) {
    CycleStandard part;
    part.part_number = "P 1";
    return R"({"machine":")" + machine + R"(","part":)" + DumpJson(part.ToJson()).text + R"(,"token":")" + token +
           R"("})";
}

TEST(ServerRequests, EveryRequestByteForByte) {
    const std::string awkward = "a b%&=+#\xC3\xBC";  // blank, specials and "ü"
    // Byte by byte: blank %20, % %25, & %26, = %3D, + %2B, # %23, and the two UTF-8 bytes of "ü"
    // %C3 and %BC.
    const std::string awkward_query = "a%20b%25%26%3D%2B%23%C3%BC";
    const std::string awkward_json = "a b%&=+#\\u00FC";
    CycleStandard part;
    part.part_number = "P 1";

    // The POST and PUT targets end in a bare question mark, which is part of the expected text,
    // and the JSON keys stand in alphabetical order. Empty values keep their key, as in "token=".
    // The history case passes a query that is already encoded, so a second encoding would show as
    // %25.
    const BuilderCase cases[] = {
        {"login, no token", [] { return LoginRequest(kBase, ""); }, HttpVerb::Post, "/api/login?",
         R"({"pass":"","token":"","type":"ovralt","user":""})"},
        {"login, awkward token", [&] { return LoginRequest(kBase, awkward); }, HttpVerb::Post, "/api/login?",
         R"({"pass":"","token":")" + awkward_json + R"(","type":"ovralt","user":""})"},
        {"logout", [&] { return LogoutRequest(kBase, awkward); }, HttpVerb::Delete,
         "/api/login?token=" + awkward_query, std::nullopt},
        {"configuration, no token", [] { return ServerConfigRequest(kBase, ""); }, HttpVerb::Get,
         "/api/config?token=", std::nullopt},
        {"machine list", [&] { return MachineListRequest(kBase, awkward); }, HttpVerb::Get,
         "/api/machines?token=" + awkward_query, std::nullopt},
        {"machine configuration",
         [&] { return MachineConfigRequest(kBase, MachineQuery("Mill 1&x=y", awkward)); }, HttpVerb::Get,
         "/api/machine/config?machine=Mill%201%26x%3Dy&token=" + awkward_query, std::nullopt},
        {"machine status", [&] { return MachineStatusRequest(kBase, MachineQuery(awkward, "")); }, HttpVerb::Get,
         "/api/machine/status?machine=" + awkward_query + "&token=", std::nullopt},
        {"machine history reuses the stored query",
         [&] { return MachineHistoryRequest(kBase, "machine=" + awkward_query + "&token=t"); }, HttpVerb::Get,
         "/api/machine/history?machine=" + awkward_query + "&token=t", std::nullopt},
        {"set status", [&] { return SetStatusRequest(kBase, awkward, "SETUP", ""); }, HttpVerb::Put,
         "/api/machine/event?", R"({"machine":")" + awkward_json + R"(","name":"SETUP","token":""})"},
        {"set part", [&] { return SetPartRequest(kBase, "M 1", part, awkward); }, HttpVerb::Put,
         "/api/machine/part?", PartBody("M 1", awkward_json)},
        {"remote directory, tx",
         [&] { return RemoteDirectoryRequest(kBase, TransferDirection::Tx, awkward, "C:\\NC/a b", "t"); },
         HttpVerb::Get, "/api/machine/tx/dir?machine=" + awkward_query + "&token=t&path=C%3A%5CNC%2Fa%20b",
         std::nullopt},
        {"remote directory, rx, empty values",
         [] { return RemoteDirectoryRequest(kBase, TransferDirection::Rx, "", "", ""); }, HttpVerb::Get,
         "/api/machine/rx/dir?machine=&token=&path=", std::nullopt},
        {"queue a transfer",
         [&] { return QueueTransferRequest(kBase, TransferDirection::Rx, "M", u"C:\\p\\\u00e9 1.nc", awkward); },
         HttpVerb::Put, "/api/machine/rx/queue?",
         R"({"machine":"M","path":"C:\\p\\\u00E9 1.nc","token":")" + awkward_json + R"("})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const ServerRequest request = c.build();
        // An assertion rather than an expectation: the comparisons below mean nothing for a
        // request that failed to build.
        ASSERT_TRUE(request.Sendable()) << request.error.message();
        EXPECT_EQ(request.verb, c.verb);
        EXPECT_EQ(request.url.encoded_host_and_port(), "10.0.0.5:8080");
        // Compared in encoded form, because decoding would hide the difference between %26 and a
        // real parameter separator.
        EXPECT_EQ(std::string(request.url.encoded_target()), c.target);
        EXPECT_EQ(request.body, c.body);
    }
}

TEST(ServerRequests, QueryValuesKeepOnlyUnreservedBytesPlain) {
    // Encoding works on bytes, not characters: the three bytes of the euro sign give three
    // escapes, and 0xFF is escaped although it is not valid UTF-8. The explicit length 3 keeps the
    // zero byte inside the string, where a plain literal would end at "a".
    const struct {
        std::string value;
        std::string encoded;
    } cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {" ", "%20"},
        {"%&=+#", "%25%26%3D%2B%23"},
        {"/?:@!$'()*,;[]", "%2F%3F%3A%40%21%24%27%28%29%2A%2C%3B%5B%5D"},
        {"\xC3\xBC\xE2\x82\xAC", "%C3%BC%E2%82%AC"},
        {std::string("a\0b", 3), "a%00b"},
        {"\x7F\xFF", "%7F%FF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PercentEncodeQueryValue(c.value), c.encoded) << c.encoded;
    }
}

TEST(ServerRequests, RequestsThatCannotBeBuiltCarryAnErrorAndNoBody) {
    // Each input breaks its encoding differently: 0xD800 is half a surrogate pair, 0xFF occurs
    // nowhere in UTF-8, 0xC3 lacks its second byte, and "%zz" has no hex digits. The path has its
    // own error; the other cases share UnwritableBodyError.
    const struct {
        const char* label;
        ServerRequest request;
        boost::system::error_code error;
    } cases[] = {
        {"unpaired surrogate in a queued path",
         QueueTransferRequest(kBase, TransferDirection::Tx, "M", std::u16string(u"C:\\a") + char16_t(0xD800) + u"b",
                              "t"),
         UnconvertiblePathError()},
        {"token that is not UTF-8", LoginRequest(kBase, "\xFF"), UnwritableBodyError()},
        {"machine name that is not UTF-8", SetStatusRequest(kBase, "M\xC3", "RUN", ""), UnwritableBodyError()},
        {"stored query that is not encoded text", MachineHistoryRequest(kBase, "machine=%zz"),
         UnwritableBodyError()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(c.request.Sendable());
        EXPECT_EQ(c.request.error, c.error);
        EXPECT_FALSE(c.request.body.has_value());
    }
}

}  // namespace
}  // namespace ovra
