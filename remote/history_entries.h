#pragma once

#include "foundation/time_ticks.h"

namespace ovra {

class JsonValue;
class MachineHistory;
class MachineStateTable;

// The "time" of a history entry (seconds since 1970, UTC, unsigned) as
// ticks; a time too large for the tick range is clamped to its end.
Ticks HistoryEntryTime(const JsonValue& entry);

// Adds one entry of the server's machine history to the history being built:
// a status (with its cycle count), part settings, override values, an
// operator, an operation sequence or a job number, the first of these the
// entry holds with the right JSON kind. Returns 1 when a kind applied, 0 when
// the value is no object or none matched.
int ApplyHistoryEntryFromJson(const JsonValue& entry, const MachineStateTable& states, MachineHistory& history);

}  // namespace ovra
