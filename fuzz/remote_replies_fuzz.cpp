// A server's replies and pushes, one after the other, straight into the
// reading code of the remote client and a registry of their own: no socket,
// no network thread. Each input starts from a fresh registry, department list
// and dashboard settings, so a fault reproduces from its input alone.
//
// Input: messages separated by NUL bytes (a JSON text never holds one); the
// first byte of a message names its kind, the rest is its body:
//   0 configuration reply   1 machine list        2 WebSocket push
//   3 machine configuration 4 machine status      5 machine history
//   6 listing reply         7 login, state, part or queue reply
// Kinds 3 to 5 go to the machine the byte after the kind names (channel of
// group 0), which the machine list may have named. Kind 7 reads the byte
// after the kind as the reply's request (low two bits), its HTTP status
// (the next three) and a transport error (the top bit); its body need not
// be JSON, since these readers see every body.
//
// Any crash, exception, hang or sanitizer report is a fault, and so is a
// broken promise checked below.
#include "foundation/json_reader.h"
#include "foundation/json_value.h"
#include "machines/history/machine_history.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "machines/states/machine_state_table.h"
#include "remote/dashboard_settings.h"
#include "remote/department_shifts.h"
#include "remote/hardware_report.h"
#include "remote/machine_reply_readers.h"
#include "remote/remote_directory.h"
#include "remote/server_replies.h"
#include "remote/server_requests.h"

#include <boost/asio/error.hpp>
#include <boost/url/parse.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace ovra;

constexpr std::uint16_t kServer = 0;
constexpr std::size_t kMaxMessages = 16;
// Wednesday 6 March 2024, 10:30 UTC: inside a day shift of most plans.
constexpr Ticks kNow = Ticks{1709721000} * kTicksPerSecond;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

struct Station {
    MachineRegistry registry;
    DepartmentShiftList departments;
    DashboardSettings dashboard;
};

template <typename Series>
void CheckOrdered(const Series& series)
{
    for (std::size_t i = 1; i < series.size(); ++i)
        Require(!(series[i].time < series[i - 1].time));
}

// Seconds read as 32-bit numbers: whole seconds, nothing normalised.
void CheckShift(const Shift& shift)
{
    Require(shift.start % kTicksPerSecond == 0 && shift.length % kTicksPerSecond == 0);
    for (std::size_t k = 0; k < shift.break_start.size(); ++k)
        Require(shift.break_start[k] % kTicksPerSecond == 0 && shift.break_length[k] % kTicksPerSecond == 0);
}

void ConfigReply(Station& station, const JsonValue& reply)
{
    (void)reply.Member("error").AsString("");
    DepartmentShiftList read = ReadDepartmentsFromJson(reply.Member("depts"));
    std::set<std::string> names;
    for (const DepartmentShift& plan : read.Copy()) {
        Require(names.insert(plan.name).second);
        for (const auto& day : plan.schedule.days)
            for (const Shift& shift : day)
                CheckShift(shift);
    }
    station.departments.Assign(std::move(read));

    // What the settings writer writes, read back, settles after one round.
    const DashboardSettings merged =
        MergeServerDashboardOptions(station.dashboard, GetDashboardSettingsFromJson(reply.Member("options")));
    const DashboardSettings once = GetDashboardSettingsFromJson(DashboardSettingsToJson(merged));
    Require(GetDashboardSettingsFromJson(DashboardSettingsToJson(once)) == once);
    Require(merged.oee.first_limit >= 0 && merged.oee.first_limit <= 1 && merged.oee.decimal_places >= 0);
    station.dashboard = merged;
}

void MachineList(Station& station, const JsonValue& reply)
{
    (void)ReadMachineListFromJson(reply, kServer, [&](const std::string& name, const MachineSpecifier& machine) {
        Require(machine.IsValid() && machine.Server() == kServer);
        const LockedMachine locked(station.registry.GetMachine(machine));
        locked.RawConfiguration().name = name;
    });
}

void Push(Station& station, const JsonValue& push)
{
    const auto pushed = ReadPushFromJson(push);
    if (!pushed)
        return;
    const MachineSpecifier machine = station.registry.FindByName(pushed->machine, true);
    if (!machine.IsValid() || !pushed->department)
        return;
    StoreMachineShift(station.registry.GetMachine(machine), station.departments.Get(*pushed->department));
}

void MachineConfigReply(Station& station, MachineEntry& entry, const JsonValue& reply)
{
    if (reply.Member("override").IsObject()) {
        const OverrideInputs inputs = ReadOverrideInputsFromJson(reply.Member("override"));
        for (const OverrideInput* input : {&inputs.feed, &inputs.spindle, &inputs.rapid})
            Require(input->min >= 0 && input->min <= input->max && input->max <= 250);
        const LockedMachine locked(entry);
        MonitoringConfiguration& monitoring = locked.RawConfiguration().monitoring;
        monitoring.feed_override_input = inputs.feed;
        monitoring.spindle_override_input = inputs.spindle;
        monitoring.rapid_override_input = inputs.rapid;
    }
    if (reply.Member("dept").IsString())
        StoreMachineShift(entry, station.departments.Get(reply.Member("dept").StringPayload()));
}

void StatusReply(MachineEntry& entry, const JsonValue& reply)
{
    std::vector<MachineUpdate> updates = HardwareUpdatesFromJson(reply);
    const JsonValue& devices = reply.Member("hardware").Member("ovra");
    Require(updates.size() == (devices.IsArray() ? devices.Size() : 0));
    for (MachineUpdate& update : updates) {
        const std::uint8_t code = update.device ? update.device->code : 0;
        Require(code <= 17 && code != 2 && code != 7);
        ApplyHardwareUpdate(entry, std::move(update), kNow);
    }
}

void HistoryReply(MachineEntry& entry, const JsonValue& reply)
{
    if (!RebuildMachineHistory(entry, reply, kNow))
        return;
    const LockedMachine locked(entry);
    const MachineHistory& history = locked.History();
    CheckOrdered(history.statuses);
    CheckOrdered(history.standards);
    CheckOrdered(history.overrides);
    CheckOrdered(history.operators);
    for (const auto& [status, ticks] : history.StatusDurations(kNow))
        Require(ticks >= 0);
    (void)history.CurrentCounts();
    const MonitoringConfiguration& monitoring = locked.RawConfiguration().monitoring;
    (void)history.Summarize(kNow, monitoring.department.schedule.ShiftAt(kNow), monitoring.states);
}

void ListingReply(const JsonValue& reply)
{
    if (reply.Member("error").IsString())
        return;
    const JsonValue& files = reply.Member("files");
    Require(ReadDirectoryEntriesFromJson(files).size() == (files.IsArray() ? files.Size() : 0));
}

// The token a login reply brings goes into every later request: it must
// travel whole, never end its parameter or add one.
void CheckTokenTravels(const std::string& token)
{
    const auto base = boost::urls::parse_uri("http://server:8080/ovra");
    Require(base.has_value());
    const ServerRequest config = ServerConfigRequest(*base, token);
    Require(config.Sendable());
    const boost::urls::url_view sent(config.url);
    const auto params = sent.params();
    Require(params.size() == 1 && (*params.begin()).key == "token" && (*params.begin()).value == token);
    const ServerRequest login = LoginRequest(*base, token);
    if (!login.Sendable())
        return;  // a token JSON cannot carry is not sent: the round's failure erases it
    const JsonParseResult body = ParseJson(*login.body);
    Require(body.error == 0 && body.value.Member("token").AsString("") == token);
}

void ShortReply(std::string_view message)
{
    if (message.empty())
        return;
    static constexpr std::array<unsigned, 8> kStatuses{200, 201, 204, 299, 300, 404, 500, 0};
    const auto detail = static_cast<std::uint8_t>(message[0]);
    const unsigned status = kStatuses[(detail >> 2) & 7];
    const boost::system::error_code error =
        detail & 0x80 ? boost::system::error_code(boost::asio::error::connection_reset) : boost::system::error_code();
    const std::string_view body = message.substr(1);
    const bool good = !error && status >= 200 && status < 300;
    switch (detail & 3) {
    case 0:
        CheckTokenTravels(LoginReplyToken(error ? std::string_view() : body));
        break;
    case 1: {  // a state or part reply: only its failure counts
        JsonValue reply;
        const auto failure = UserReplyFailure(body, error, status, reply);
        Require(failure.has_value() != (good && ParseJson(body, JsonDepthLimit{512, 0}).error == 0));
        Require(!failure || !failure->empty());
        if (!good && !error)
            Require(failure->starts_with("Server replied HTTP " + std::to_string(status)));
        break;
    }
    case 2:
        Require(!QueueReplyMessage(body, error, status).empty() || good);
        break;
    default: {
        const ListingOutcome outcome = ReadListingReply(body, error, status);
        if (const auto* entries = std::get_if<std::vector<DncDirectoryEntry>>(&outcome)) {
            const JsonParseResult parsed = ParseJson(body, JsonDepthLimit{512, 0});
            Require(good && parsed.error == 0 && !parsed.value.Member("error").IsString());
            const JsonValue& files = parsed.value.Member("files");
            Require(entries->size() == (files.IsArray() ? files.Size() : 0));
        }
        break;
    }
    }
}

void Message(Station& station, std::string_view message)
{
    if (message.empty())
        return;
    const std::uint8_t kind = static_cast<std::uint8_t>(message[0]) % 8;
    message.remove_prefix(1);
    if (kind == 7) {
        ShortReply(message);
        return;
    }
    unsigned channel = 0;
    if (kind >= 3 && kind <= 5 && !message.empty()) {
        channel = static_cast<std::uint8_t>(message[0]) % MachineSpecifier::kChannelCount;
        message.remove_prefix(1);
    }
    // As every reply and push is read: not JSON is dropped.
    const JsonParseResult parsed = ParseJson(message, JsonDepthLimit{512, 0});
    if (parsed.error != 0)
        return;
    const JsonValue& body = parsed.value;
    const auto machine = [&]() -> MachineEntry& {
        return station.registry.GetMachine(MachineSpecifier(kServer, 0, channel));
    };
    switch (kind) {
    case 0: ConfigReply(station, body); break;
    case 1: MachineList(station, body); break;
    case 2: Push(station, body); break;
    case 3: MachineConfigReply(station, machine(), body); break;
    case 4: StatusReply(machine(), body); break;
    case 5: HistoryReply(machine(), body); break;
    default: ListingReply(body); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    Station station;
    for (std::size_t count = 0; count < kMaxMessages && !rest.empty(); ++count) {
        const std::size_t end = rest.find('\0');
        Message(station, rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    return 0;
}
