#pragma once

#include "foundation/time_ticks.h"
#include "machines/history/cycle_counts.h"
#include "machines/registry/machine_update.h"
#include "machines/production/override_input.h"
#include "machines/registry/machine_specifier.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

class JsonValue;
class MachineEntry;
class MachineHistory;

// Calls `machine` with each name of a machine list reply and the machine of
// server `server_index` its place in "internal" gives, in list order; a name
// whose place is missing or outside groups 0-15 and channels 0-7 is left
// out. False, calling nothing, when "machines" is no array or "internal" no
// object: such a list does not bring the server online. Lists of millions of
// names are read without a copy of them.
bool ReadMachineListFromJson(const JsonValue& reply, std::uint16_t server_index,
                             const std::function<void(const std::string& name, const MachineSpecifier& machine)>& machine);

// What a message pushed over a server's WebSocket names: the machine, and the
// department when "shift" is an object whose "department" is text.
struct PushedMachine {
    std::string machine;
    std::optional<std::string> department;
};
// nullopt when "machine" is no text.
std::optional<PushedMachine> ReadPushFromJson(const JsonValue& push);

// The code of a kind of monitoring hardware from the name a server reports
// (exact, case-sensitive UTF-8 bytes); 0 for a name not in the table.
// Codes 2 and 7 repeat the names of 1 and 4, so the look-up never yields them.
std::uint8_t GetDeviceTypeCode(std::string_view utf8_name);

// The three override inputs of a machine configuration reply:
// "feed", "spindle", "rapid", each through OverrideInput::FromJson; a missing
// member gives that reader's defaults.
OverrideInputs ReadOverrideInputsFromJson(const JsonValue& overrides);

// An array's elements 0 to 3 as 32-bit part counts (0 when missing, not a
// number or out of range; below 1 taken as 0); anything else gives four 0.
CarriedCounters ReadCountersFromJson(const JsonValue& counts);
// The counts carried into the shift: total minus shift, position by
// position, 0 where that is not positive.
CarriedCounters CarriedCountsFromJson(const JsonValue& parts);

// The machine updates a status reply's "hardware"."ovra" devices make: kind
// 17 (online, with code and version) for a device whose "online" is true,
// kind 18 (code only) otherwise. A body that is no object has no devices.
std::vector<MachineUpdate> HardwareUpdatesFromJson(const JsonValue& status);

// Replaces the machine's history under its lock (taken again even when the
// caller holds it): copies in the monitoring configuration's head commands
// and part-count flags, sets the changed flag and the lock event (1 locked,
// 2 not) from the new history's current status.
void StoreMachineHistory(MachineEntry& machine, MachineHistory history);

// Rebuilds the machine's history of the current shift from a history reply
// at time `now`, all under the machine's lock: the shift start (the day start
// when no shift holds `now`), carried counts, the present part settings and
// overrides at the shift start, then every entry. False, changing nothing,
// when "entries" is no array.
bool RebuildMachineHistory(MachineEntry& machine, const JsonValue& reply, Ticks now);

}  // namespace ovra
