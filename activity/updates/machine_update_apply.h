#pragma once

#include "activity/updates/machine_update_result.h"
#include "foundation/time_ticks.h"
#include "machines/registry/machine_update.h"

#include <vector>

namespace ovra {

class MachineEntry;

// Applying updates to a registry machine. (Operations of the machine entry,
// kept here because they belong to the activity layer.)

// The one place where an update changes a machine: runtime and history,
// transfers, e-mails, and the reply for the machine. The caller holds the
// entry's lock; the update is consumed. Unknown kinds are no error: outcome
// 0 and the reply "ERROR".
MachineUpdateResult ApplyUpdate(MachineEntry& entry, MachineUpdate&& update, Ticks time);

// The same under the entry's lock, taken here and released on every path,
// exceptions included.
MachineUpdateResult ApplyUpdateLocked(MachineEntry& entry, MachineUpdate&& update, Ticks time);

// The same at the current time (NowTicks); the caller holds the lock.
MachineUpdateResult ApplyUpdateNow(MachineEntry& entry, MachineUpdate&& update);

// Applies the updates in order at one time and returns the last one's
// result (outcome 0 and an empty reply for no updates). The caller holds
// the lock; the Locked form takes it.
MachineUpdateResult ApplyUpdates(MachineEntry& entry, std::vector<MachineUpdate>&& updates, Ticks time);
MachineUpdateResult ApplyUpdatesLocked(MachineEntry& entry, std::vector<MachineUpdate>&& updates, Ticks time);

}  // namespace ovra
