#pragma once

#include "monitoring/detailed_dashboard/detailed_columns.h"

namespace ovra {

class MachineRegistry;

// Whether any of the 128 machines of server 0 has a feed, spindle or rapid
// override input (a maximum other than 0). Each machine is looked up with
// GetMachine (which makes missing entries) and read under its own lock, one
// at a time; the walk stops at the first machine that has the input.
bool AnyFeedOverrideInput(MachineRegistry& registry);
bool AnySpindleOverrideInput(MachineRegistry& registry);
bool AnyRapidOverrideInput(MachineRegistry& registry);

// The three, as the columns take them.
OverridePresence ReadOverridePresence(MachineRegistry& registry);

}  // namespace ovra
