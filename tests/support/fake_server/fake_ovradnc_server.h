#pragma once

#include "foundation/json_value.h"
#include "tests/support/loopback_server/loopback_server.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace ovra::test {

// A stand-in for one OvraDNC server on a loopback port: every REST endpoint
// the station uses, answered from a JSON fixture, plus the WebSocket. Tests
// script faults and delays per endpoint and read the request log.
//
// Fixture (every member optional):
//   {"token": issued at login (default "fake-token"),
//    "require_token": when true, requests and the WebSocket must carry it,
//    "depts": [...], "options": {...},             // the configuration reply
//    "machines": [{"name", "group", "channel",     // the machine list
//                  "override", "dept",             // its configuration reply
//                  "hardware",                     // its status reply
//                  "entries", "parts",             // its history reply
//                  "files"}]}                      // its directory listing
class FakeOvradncServer {
public:
    explicit FakeOvradncServer(JsonValue fixture = {}, LoopbackServer::Options options = {});

    // Throws std::runtime_error when the file cannot be read or is not JSON.
    static JsonValue LoadFixture(const std::filesystem::path& path);

    std::uint16_t Port() const { return server_.Port(); }
    std::string BaseUrl() const { return server_.BaseUrl(); }

    // Replaces the answer of one endpoint ("GET", "/api/config") for the next
    // `times` requests (every one when negative): a fault, a delay, a body.
    void Script(std::string method, std::string path, ScriptedReply reply, int times = -1);
    // Every reply of the server waits this long first.
    void SetDelay(std::chrono::milliseconds delay);
    void SetIssuedToken(std::string token);

    // Pushes {"machine": name, "shift": {"department": department}} to every
    // WebSocket that passed its token; returns how many it reached.
    std::size_t PushShiftChange(const std::string& machine, const std::string& department);
    // {"machine": name}: a change without a department.
    std::size_t PushMachineChange(const std::string& machine);
    // Appends an entry to the machine's history reply ("entries"); false
    // when there is no machine of that name.
    bool AppendHistoryEntry(const std::string& machine, JsonValue entry);
    // Ends every open WebSocket with a close frame; returns how many.
    std::size_t CloseWebsockets() { return server_.CloseWebsockets(); }
    // While set, every new WebSocket is closed right after its first message.
    void RefuseWebsockets(bool refuse);
    // Replies to requests of this path wait until ReleaseReplies (give the
    // server two threads, so that the others go on meanwhile).
    void HoldReplies(std::string path);
    void ReleaseReplies();
    // Requests held so far (they are logged only once answered).
    std::size_t HeldRequests() const;

    std::vector<RecordedRequest> Requests() const { return server_.Requests(); }
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
        return server_.WaitForRequests(count, timeout);
    }
    bool WaitForWebsocketMessages(std::size_t count, std::chrono::milliseconds timeout) const {
        return server_.WaitForWebsocketMessages(count, timeout);
    }
    LoopbackServer& Loopback() { return server_; }

private:
    ScriptedReply Answer(const RecordedRequest& request);
    ScriptedReply Json(const JsonValue& body) const;
    const JsonValue* FindMachine(const std::string& name) const;  // under mutex_

    mutable std::mutex mutex_;
    JsonValue fixture_;  // guarded by mutex_
    std::string token_;
    bool require_token_ = false;
    bool refuse_websockets_ = false;
    std::string held_path_;  // empty: nothing held
    std::size_t held_requests_ = 0;
    std::condition_variable released_;
    std::chrono::milliseconds delay_{0};
    struct Scripted {
        ScriptedReply reply;
        int times = -1;
    };
    std::map<std::pair<std::string, std::string>, Scripted> scripted_;
    LoopbackServer server_;  // last: its threads stop before the state above goes
};

}  // namespace ovra::test
