/*
 * Turns parsed JSON replies and pushes from a server into the station's own values, and for
 * histories writes the result into a machine. The readers keep no state between calls and replace
 * missing or mistyped fields with defaults, so one bad field seldom rejects a whole message.
 * Rebuilding a history is the longest path: carried counts are worked out from the reply first,
 * then a new history is filled under the machine's lock and handed to the storing function, which
 * takes the same lock again. That nesting needs a lock the holding thread can re-enter.
 */
#include "remote/machine_reply_readers.h"

#include "foundation/json_value.h"
#include "foundation/text_conversion.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_entry.h"
#include "machines/history/machine_history.h"
#include "remote/history_entries.h"

#include <algorithm>
#include <array>
#include <string>

namespace ovra {

namespace {

// In code order, code = position + 1. Held as UTF-16 as the product names
// are written; compared as UTF-8 ("®" is C2 AE).
constexpr std::array<std::u16string_view, 17> kDeviceTypeNames = {
    u"Corla",           u"Corla",          u"Merrin\u00AE",         u"Sollant",
    u"Sollant Bridge-A", u"Sollant Bridge-C", u"Sollant",           u"Tavrel\u00AE",
    u"Tavrel\u00AE-Mk2", u"Tavrel\u00AE-Net", u"Tavrel\u00AE-Port", u"Tavrel\u00AE-Port Air",
    u"Tavrel\u00AE-Port Wire", u"Quenby Duo", u"Quenby Trio",       u"PYRLO",
    u"PYRLO-NET",
};

// The four part counts in the order the server lists them.
constexpr std::array<std::int32_t CarriedCounters::*, 4> kCountFields = {
    &CarriedCounters::short_parts, &CarriedCounters::good_parts, &CarriedCounters::long_parts,
    &CarriedCounters::rejected_parts};

// A version part: 32-bit, 0 when missing, out of range or negative.
std::uint32_t VersionPart(const JsonValue& value) {
    // Clamping comes before the cast, since -1 cast directly would become 4294967295.
    return static_cast<std::uint32_t>(std::max(value.AsInt(0), 0));
}

}  // namespace

bool ReadMachineListFromJson(const JsonValue& reply, std::uint16_t server_index,
                             const std::function<void(const std::string& name, const MachineSpecifier& machine)>& machine) {
    const JsonValue& machines = reply.Member("machines");
    const JsonValue& internal = reply.Member("internal");
    if (!machines.IsArray() || !internal.IsObject()) {
        return false;
    }
    for (std::size_t i = 0; i < machines.Size(); ++i) {
        const std::string name = machines.At(i).AsString("");
        const JsonValue& place = internal.Member(std::string_view(name));
        // The default of -1 makes a missing or non-numeric coordinate fail the range test below,
        // so it can't pass for group 0 or channel 0. A place of [3, 8] is skipped too, because
        // channels end at 7.
        const int group = place.At(0).AsInt(-1);
        const int channel = place.At(1).AsInt(-1);
        if (group < 0 || group >= MachineSpecifier::kGroupCount || channel < 0 ||
            channel >= MachineSpecifier::kChannelCount) {
            continue;
        }
        // The name is a local of this pass, so a callback that keeps it must copy it.
        machine(name, MachineSpecifier(server_index, static_cast<unsigned>(group), static_cast<unsigned>(channel)));
    }
    return true;
}

std::optional<PushedMachine> ReadPushFromJson(const JsonValue& push) {
    const JsonValue& name = push.Member("machine");
    if (!name.IsString()) {
        return std::nullopt;
    }
    PushedMachine pushed{std::string(name.StringPayload()), std::nullopt};
    const JsonValue& shift = push.Member("shift");
    // A missing or mistyped department leaves the field empty without rejecting the push; only the
    // machine name is required.
    if (shift.IsObject() && shift.Member("department").IsString()) {
        pushed.department = shift.Member("department").StringPayload();
    }
    return pushed;
}

std::uint8_t GetDeviceTypeCode(std::string_view utf8_name) {
    // Converted once, on the first call; initialisation of a local static is thread-safe, and
    // later calls only read it.
    static const std::array<std::string, 17> names = [] {
        std::array<std::string, 17> converted;
        for (std::size_t i = 0; i < converted.size(); ++i) {
            converted[i] = ToUtf8(kDeviceTypeNames[i]);
        }
        return converted;
    }();
    // The first match wins: "Sollant" stops at index 3 and gives 4, though index 6 holds the same
    // text.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == utf8_name) {
            return static_cast<std::uint8_t>(i + 1);
        }
    }
    return 0;
}

OverrideInputs ReadOverrideInputsFromJson(const JsonValue& overrides) {
    OverrideInputs inputs;
    inputs.feed = OverrideInput::FromJson(overrides.Member("feed"));
    inputs.spindle = OverrideInput::FromJson(overrides.Member("spindle"));
    inputs.rapid = OverrideInput::FromJson(overrides.Member("rapid"));
    return inputs;
}

CarriedCounters ReadCountersFromJson(const JsonValue& counts) {
    CarriedCounters result;
    if (!counts.IsArray()) {
        return result;
    }
    // Position alone decides the field: [5, 120, -3] gives 5 short, 120 good, 0 long and, with no
    // fourth element, 0 rejected.
    for (std::size_t i = 0; i < kCountFields.size(); ++i) {
        result.*kCountFields[i] = std::max(counts.At(i).AsInt(0), 0);
    }
    return result;
}

CarriedCounters CarriedCountsFromJson(const JsonValue& parts) {
    const CarriedCounters total = ReadCountersFromJson(parts.Member("total"));
    const CarriedCounters shift = ReadCountersFromJson(parts.Member("shift"));
    CarriedCounters carried;
    // With total [2, 100, 0, 1] and shift [0, 40, 3, 1] the carried counts are 2, 60, 0 and 0; the
    // third would be -3 without the clamp.
    for (auto field : kCountFields) {
        // Both are 0 or more, so the difference cannot overflow.
        carried.*field = std::max(total.*field - shift.*field, 0);
    }
    return carried;
}

std::vector<MachineUpdate> HardwareUpdatesFromJson(const JsonValue& status) {
    std::vector<MachineUpdate> updates;
    const JsonValue& devices = status.Member("hardware").Member("ovra");
    if (!devices.IsArray()) {
        return updates;
    }
    updates.reserve(devices.Size());
    for (std::size_t i = 0; i < devices.Size(); ++i) {
        const JsonValue& device = devices.At(i);
        HardwareDevice hardware;
        hardware.code = GetDeviceTypeCode(device.Member("type").AsString(""));
        // The type is tested before the payload is read, so a number 1 or the text "true" counts
        // as offline.
        const bool online = device.Member("online").IsBool() && device.Member("online").BoolPayload();
        if (online) {
            hardware.version_major = VersionPart(device.Member("version").At(0));
            hardware.version_minor = VersionPart(device.Member("version").At(1));
            hardware.online = 1;
        }
        MachineUpdate update(online ? UpdateKind::HardwareOnline : UpdateKind::HardwareOffline);
        update.device = hardware;
        // Each array element yields one update, in list order, even when its type is unknown and
        // its code is 0.
        updates.push_back(std::move(update));
    }
    return updates;
}

void StoreMachineHistory(MachineEntry& machine, MachineHistory history) {
    LockedMachine locked(machine);
    const MonitoringConfiguration& monitoring = locked.RawConfiguration().monitoring;
    MachineRuntime& runtime = locked.Runtime();
    // The whole history is replaced first; assigned earlier, the configuration fields below would
    // be overwritten by the move.
    runtime.history = std::move(history);
    runtime.history.heads = monitoring.heads;
    runtime.history.reset_part_count_at_shift_end = monitoring.part_count_flags.reset_part_count_at_shift_end ? 1 : 0;
    runtime.history.reset_part_count_on_setup = monitoring.part_count_flags.reset_part_count_on_setup ? 1 : 0;
    runtime.history.reset_part_count_on_part_change =
        monitoring.part_count_flags.reset_part_count_on_part_change ? 1 : 0;
    runtime.changed = 1;
    runtime.lock_report = runtime.history.CurrentStatus().locked != 0 ? 1 : 2;
}

bool RebuildMachineHistory(MachineEntry& machine, const JsonValue& reply, Ticks now) {
    const JsonValue& entries = reply.Member("entries");
    if (!entries.IsArray()) {
        return false;
    }
    const CarriedCounters carried = CarriedCountsFromJson(reply.Member("parts"));

    // One hold from the first read to the store, so no reader sees a half-built history.
    LockedMachine locked(machine);
    // Both values are copied out of the old history before the store at the end replaces it.
    const CycleStandard standard = locked.History().CurrentCycleStandard();
    const OverrideValues overrides = locked.History().CurrentOverrides();
    MonitoringConfiguration& monitoring = locked.RawConfiguration().monitoring;
    const ShiftPosition position = monitoring.department.schedule.ShiftAt(now);
    // A negative index means no shift holds the time; otherwise the shift's start is an offset
    // added to the start of the day.
    const Ticks shift_start = position.shift_index < 0 ? position.day_start : position.day_start + position.shift.start;

    // Written before the new history is constructed, because its constructor is given this
    // configuration. The change also stays in the machine's configuration afterwards.
    monitoring.cycle_standard = standard;
    monitoring.override_values = overrides;
    MachineHistory rebuilt(shift_start, monitoring);
    rebuilt.SetCarriedCounters(carried);
    rebuilt.AddCycleStandard(standard, shift_start);
    rebuilt.AddOverrides(overrides, shift_start);
    // Entries are applied in array order with no sorting here, on top of the carried counts and
    // starting values set above.
    for (std::size_t i = 0; i < entries.Size(); ++i) {
        ApplyHistoryEntryFromJson(entries.At(i), monitoring.states, rebuilt);
    }
    StoreMachineHistory(machine, std::move(rebuilt));
    return true;
}

}  // namespace ovra
