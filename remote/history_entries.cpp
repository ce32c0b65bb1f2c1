/*
 * Replays JSON history entries into a MachineHistory. ApplyHistoryEntryFromJson takes the entry's
 * time, picks the first member with a fitting JSON kind and passes it to the matching Add call.
 * Status entries build on the history's current status, so entries have to be applied in their
 * intended order.
 */
#include "remote/history_entries.h"

#include "foundation/json_value.h"
#include "machines/production/cycle_standard.h"
#include "machines/history/machine_history.h"
#include "machines/states/machine_state_table.h"
#include "machines/states/machine_status.h"
#include "machines/production/override_values.h"

#include <limits>
#include <string>
#include <string_view>

namespace ovra {

Ticks HistoryEntryTime(const JsonValue& entry) {
    const std::uint64_t seconds = entry.Member("time").AsUInt64(0);
    // The limit is divided before anything is multiplied, so the product below cannot overflow:
    // seconds equal to kLargest still fit, one more returns the maximum.
    constexpr std::uint64_t kLargest = static_cast<std::uint64_t>(std::numeric_limits<Ticks>::max()) / kTicksPerSecond;
    if (seconds > kLargest) {
        return std::numeric_limits<Ticks>::max();
    }
    return static_cast<Ticks>(seconds) * kTicksPerSecond;
}

namespace {

void ApplyFlag(const JsonValue& value, std::uint8_t& flag) {
    if (value.IsBool()) {
        flag = value.BoolPayload() ? 1 : 0;
    }
}

void ApplyStatusEntry(const JsonValue& status, Ticks time, const MachineStateTable& states,
                      MachineHistory& history) {
    // Starts from the current status so that absent fields carry over: a status with just
    // "locked": true keeps cycle, dprint and spindle. The state is the exception, set from "event"
    // each time.
    MachineStatus next = history.CurrentStatus();
    const JsonValue& cycle = status.Member("cycle");
    if (cycle.IsString()) {
        // Exact words only: "on" is no cycle word and changes nothing.
        if (auto parsed = ParseCycleText(cycle.StringPayload())) {
            next.cycle = *parsed;
        }
    }
    ApplyFlag(status.Member("dprint"), next.dprint);
    ApplyFlag(status.Member("locked"), next.locked);
    ApplyFlag(status.Member("spindle"), next.spindle);
    next.SetState(states.IdFromJson(status.Member("event")));

    std::string comment = status.Member("comment").AsString("");
    // A JSON string may contain an escaped NUL; the comment ends at the first one.
    if (auto nul = comment.find('\0'); nul != std::string::npos) {
        comment.resize(nul);
    }
    const int cycle_count = status.Member("cycle_count").AsInt(0);
    // Cycles are added just when AddStatus returns true and the count is positive, so a status it
    // turns down brings no cycles with it.
    if (history.AddStatus(next, time, comment) && cycle_count > 0) {
        history.AddCycleCount(cycle_count, time, false);
    }
}

}  // namespace

int ApplyHistoryEntryFromJson(const JsonValue& entry, const MachineStateTable& states, MachineHistory& history) {
    if (!entry.IsObject()) {
        return 0;
    }
    const Ticks time = HistoryEntryTime(entry);
    // A member of the wrong kind falls through to the next test: with "status" a string and "part"
    // an object, the part is applied. An entry holding several fitting members applies just the
    // first.
    if (const JsonValue& status = entry.Member("status"); status.IsObject()) {
        ApplyStatusEntry(status, time, states, history);
    } else if (const JsonValue& part = entry.Member("part"); part.IsObject()) {
        history.AddCycleStandard(CycleStandard::FromJson(part), time);
    } else if (const JsonValue& overrides = entry.Member("override"); overrides.IsObject()) {
        history.AddOverrides(OverrideValues::FromJson(overrides), time);
    } else if (const JsonValue& person = entry.Member("operator"); person.IsString()) {
        history.AddOperator(person.StringPayload(), time);
    } else if (const JsonValue& opseq = entry.Member("opseq"); opseq.IsString()) {
        history.AddOperationSequence(opseq.StringPayload(), time);
    } else if (const JsonValue& job = entry.Member("jobnumber"); job.IsString()) {
        history.AddJobNumber(job.StringPayload(), time);
    } else {
        return 0;
    }
    return 1;
}

}  // namespace ovra
