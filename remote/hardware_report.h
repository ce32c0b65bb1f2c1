#pragma once

#include "foundation/time_ticks.h"
#include "machines/registry/machine_update.h"

namespace ovra {

class MachineEntry;

// Hands one hardware event of a status reply (kind 17 online, 18 offline) to
// the machine at `now`; the result is not needed. The one place where the
// remote client passes machine updates to the activity layer.
void ApplyHardwareUpdate(MachineEntry& machine, MachineUpdate&& update, Ticks now);

}  // namespace ovra
