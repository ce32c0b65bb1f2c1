/*
 * Answers a client's REST calls and judges its WebSockets out of one JSON fixture. The constructor
 * hands two callbacks to the loopback server: one answers requests, the other accepts or refuses a
 * WebSocket by its first message. A request passes the hold, then the scripted replies, then login
 * and the token check, and only then the fixture's endpoints. Tests change the fixture, scripts
 * and flags while requests are being answered, so both callbacks work under the one mutex.
 */
#include "tests/support/fake_server/fake_ovradnc_server.h"

#include "foundation/json_reader.h"
#include "foundation/json_writer.h"

#include <boost/url/parse.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ovra::test {

namespace {

// A request target split up, so that endpoints are compared by path alone.
struct Target {
    std::string path;
    std::map<std::string, std::string> query;  // decoded
};

Target ParseTarget(const std::string& target) {
    Target parsed;
    auto url = boost::urls::parse_origin_form(target);
    // A target that does not parse is kept whole as the path, with its query text still in it and
    // no parameters.
    if (!url) {
        parsed.path = target;
        return parsed;
    }
    parsed.path = std::string(url->path());
    for (const auto& param : url->params()) {
        // emplace keeps the first value of a repeated key: "machine=A&machine=B" asks for A.
        parsed.query.emplace(param.key, param.value);
    }
    return parsed;
}

JsonValue ErrorBody(const char* text) {
    JsonValue body;
    body["error"] = JsonValue(text);
    return body;
}

}  // namespace

FakeOvradncServer::FakeOvradncServer(JsonValue fixture, LoopbackServer::Options options)
    : fixture_(std::move(fixture)), server_(options) {
    // Both are read from the fixture before the callbacks that use them are handed over.
    token_ = fixture_.Member("token").AsString("fake-token");
    require_token_ = fixture_.Member("require_token").AsBool(false);
    server_.SetReplier([this](const RecordedRequest& request) { return Answer(request); });
    WebsocketScript script;
    script.accept_first_message = [this](const std::string& first) {
        std::lock_guard lock(mutex_);
        // Refusal goes before the token, so it also shuts out clients with a good one. Without
        // require_token the first message may be anything, even text that is not JSON.
        if (refuse_websockets_) {
            return false;
        }
        if (!require_token_) {
            return true;
        }
        auto parsed = ParseJson(first);
        return parsed.error == 0 && parsed.value.Member("token").AsString("") == token_;
    };
    server_.SetWebsocketScript(std::move(script));
}

JsonValue FakeOvradncServer::LoadFixture(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("Cannot read the fixture " + path.string());
    }
    std::ostringstream text;
    text << file.rdbuf();
    auto parsed = ParseJson(text.str());
    if (parsed.error != 0) {
        throw std::runtime_error("The fixture is not JSON: " + path.string());
    }
    return std::move(parsed.value);
}

// A second script for the same method and path replaces the first together with its remaining
// count.
void FakeOvradncServer::Script(std::string method, std::string path, ScriptedReply reply, int times) {
    std::lock_guard lock(mutex_);
    scripted_[{std::move(method), std::move(path)}] = Scripted{std::move(reply), times};
}

// Json puts this delay into the replies it builds; a scripted reply keeps the delay it was given.
void FakeOvradncServer::SetDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    delay_ = delay;
}

// Changes both what the next login issues and what is accepted: with require_token, a client still
// using the old token is refused from now on.
void FakeOvradncServer::SetIssuedToken(std::string token) {
    std::lock_guard lock(mutex_);
    token_ = std::move(token);
}

// Only sends the message. The fixture stays as it is, so a later configuration reply still gives
// the machine's old "dept".
std::size_t FakeOvradncServer::PushShiftChange(const std::string& machine, const std::string& department) {
    JsonValue message;
    message["machine"] = JsonValue(machine);
    message["shift"]["department"] = JsonValue(department);
    return server_.PushWebsocketMessage(DumpJson(message).text);
}

std::size_t FakeOvradncServer::PushMachineChange(const std::string& machine) {
    JsonValue message;
    message["machine"] = JsonValue(machine);
    return server_.PushWebsocketMessage(DumpJson(message).text);
}

// Changes the first machine of that name and tells no one; a client hears of it only through a
// separate PushMachineChange.
bool FakeOvradncServer::AppendHistoryEntry(const std::string& machine, JsonValue entry) {
    std::lock_guard lock(mutex_);
    JsonValue& machines = fixture_["machines"];
    for (std::size_t i = 0; i < machines.Size(); ++i) {
        JsonValue& found = machines.ElementAt(i);
        if (found.Member("name").AsString("") == machine) {
            found["entries"].PushBack(std::move(entry));
            return true;
        }
    }
    return false;
}

// Holds one path at a time, whatever the method.
void FakeOvradncServer::HoldReplies(std::string path) {
    std::lock_guard lock(mutex_);
    held_path_ = std::move(path);
}

std::size_t FakeOvradncServer::HeldRequests() const {
    // A running total: releasing the replies does not lower it.
    std::lock_guard lock(mutex_);
    return held_requests_;
}

void FakeOvradncServer::ReleaseReplies() {
    {
        std::lock_guard lock(mutex_);
        // Cleared under the mutex, so a request about to wait cannot miss the change; notified
        // after it is unlocked, so the woken threads can take it at once.
        held_path_.clear();
    }
    released_.notify_all();
}

void FakeOvradncServer::RefuseWebsockets(bool refuse) {
    std::lock_guard lock(mutex_);
    refuse_websockets_ = refuse;
}

// Reads delay_ without locking, because Answer calls it with the mutex held and a second lock on
// the same thread would deadlock.
ScriptedReply FakeOvradncServer::Json(const JsonValue& body) const {
    ScriptedReply reply;
    reply.body = DumpJson(body).text;
    reply.delay = delay_;
    return reply;
}

// The pointer leads into fixture_, so it may be used only while the caller holds the mutex.
const JsonValue* FakeOvradncServer::FindMachine(const std::string& name) const {
    const JsonValue& machines = fixture_.Member("machines");
    for (std::size_t i = 0; i < machines.Size(); ++i) {
        if (machines.At(i).Member("name").AsString("") == name) {
            return &machines.At(i);
        }
    }
    return nullptr;
}

ScriptedReply FakeOvradncServer::Answer(const RecordedRequest& request) {
    const Target target = ParseTarget(request.target);
    std::unique_lock lock(mutex_);
    if (!held_path_.empty() && held_path_ == target.path) {
        ++held_requests_;
        // Waiting gives up the mutex, so other requests and the test's own calls go on. Scripts
        // are looked up afterwards, so one set during the hold still applies to the held request.
        released_.wait(lock, [&] { return held_path_.empty() || held_path_ != target.path; });
    }
    if (auto found = scripted_.find({request.method, target.path}); found != scripted_.end()) {
        // Copied first, since erasing the entry destroys it. With times 2 the first request leaves
        // 1, the second reaches 0 and removes the script, and the third is answered from the
        // fixture.
        ScriptedReply reply = found->second.reply;
        if (found->second.times > 0 && --found->second.times == 0) {
            scripted_.erase(found);
        }
        return reply;
    }

    const std::string& method = request.method;
    const std::string& path = target.path;
    // POST and PUT carry token and machine in the JSON body, the other methods in the query.
    const bool has_body = method == "POST" || method == "PUT";
    JsonValue body;
    if (has_body) {
        body = ParseJson(request.body).value;
    }
    auto query = [&](const std::string& key) {
        auto found = target.query.find(key);
        return found == target.query.end() ? std::string() : found->second;
    };
    const std::string token = has_body ? body.Member("token").AsString("") : query("token");

    // Login stands before the token check because a client has no token until it is answered.
    if (method == "POST" && path == "/api/login") {
        if (body.Member("type").AsString("") != "ovralt") {
            return Json(ErrorBody("Unknown client type"));
        }
        JsonValue reply;
        reply["token"] = JsonValue(token_);
        return Json(reply);
    }
    if (require_token_ && token != token_) {
        // The refusal is told in the body, by "ok" false and an error text; the HTTP status is not
        // changed.
        JsonValue reply = ErrorBody("Invalid token");
        reply["ok"] = JsonValue(false);
        return Json(reply);
    }
    // Logging out leaves the token valid.
    if (method == "DELETE" && path == "/api/login") {
        return Json(JsonValue(JsonObject{}));
    }
    if (method == "GET" && path == "/api/config") {
        JsonValue reply;
        reply["ok"] = JsonValue(true);
        reply["depts"] = fixture_.Member("depts").IsArray() ? fixture_.Member("depts") : JsonValue(JsonArray{});
        reply["options"] = fixture_.Member("options").IsObject() ? fixture_.Member("options")
                                                                  : JsonValue(JsonObject{});
        return Json(reply);
    }
    if (method == "GET" && path == "/api/machines") {
        JsonValue reply;
        reply["machines"] = JsonValue(JsonArray{});
        // "internal" maps each name to [group, channel], with -1 for a missing number: a tenth
        // machine in group 1, channel 1 gives "MCH 10": [1, 1].
        reply["internal"] = JsonValue(JsonObject{});
        const JsonValue& machines = fixture_.Member("machines");
        for (std::size_t i = 0; i < machines.Size(); ++i) {
            const JsonValue& machine = machines.At(i);
            std::string name = machine.Member("name").AsString("");
            JsonValue place;
            place.PushBack(JsonValue(machine.Member("group").AsInt(-1)));
            place.PushBack(JsonValue(machine.Member("channel").AsInt(-1)));
            reply["machines"].PushBack(JsonValue(name));
            reply["internal"][name] = std::move(place);
        }
        return Json(reply);
    }

    const std::string name = has_body ? body.Member("machine").AsString("") : query("machine");
    const JsonValue* machine = FindMachine(name);
    // Checked before the path, so an unknown endpoint gets the 404 below only when it names a
    // known machine.
    if (machine == nullptr) {
        return Json(ErrorBody("Unknown machine"));
    }
    // Made an object at once, so a machine with nothing to copy still answers {}.
    JsonValue reply(JsonObject{});
    auto copy = [&](const char* key) {
        if (!machine->Member(key).IsNull()) {
            reply[key] = machine->Member(key);
        }
    };
    if (method == "GET" && path == "/api/machine/config") {
        copy("override");
        copy("dept");
    } else if (method == "GET" && path == "/api/machine/status") {
        copy("hardware");
    } else if (method == "GET" && path == "/api/machine/history") {
        copy("entries");
        copy("parts");
    } else if (method == "PUT" && (path == "/api/machine/event" || path == "/api/machine/part")) {
        // Acknowledged but not stored: the history reply stays the same.
        reply["ok"] = JsonValue(true);
    } else if (method == "GET" && (path == "/api/machine/rx/dir" || path == "/api/machine/tx/dir")) {
        // Both directions list the same "files".
        reply["files"] = machine->Member("files").IsArray() ? machine->Member("files") : JsonValue(JsonArray{});
    } else if (method == "PUT" && (path == "/api/machine/rx/queue" || path == "/api/machine/tx/queue")) {
        // Only an empty path is an error; whether the file is in the listing is not looked at.
        if (body.Member("path").AsString("").empty()) {
            reply["error"] = JsonValue("No file");
        }
    } else {
        ScriptedReply missing = Json(ErrorBody("Not found"));
        missing.status = 404;
        return missing;
    }
    return Json(reply);
}

}  // namespace ovra::test
