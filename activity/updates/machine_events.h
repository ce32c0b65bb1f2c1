#pragma once

#include "activity/updates/update_effect.h"
#include "foundation/time_ticks.h"
#include "machines/registry/machine_update.h"

namespace ovra {

class MachineEntry;

// The hardware, board and e-mail kinds of an update, each as one branch of
// ApplyUpdate. The caller holds the entry's lock.

UpdateEffect ApplyHardwareOnline(MachineEntry& entry, const MachineUpdate& update, Ticks time);   // kind 17
UpdateEffect ApplyHardwareOffline(MachineEntry& entry, const MachineUpdate& update, Ticks time);  // kind 18
UpdateEffect ApplyBoardOnline(MachineEntry& entry, Ticks time);                                  // kind 19
UpdateEffect ApplyBoardLost(MachineEntry& entry, Ticks time);                                    // kind 20
UpdateEffect ApplyBoardDevicesLost(MachineEntry& entry, Ticks time);                             // kind 34
UpdateEffect ApplyStateTimeCheck(MachineEntry& entry, Ticks time);                               // kind 30
UpdateEffect ApplyCycleCount(MachineEntry& entry, const MachineUpdate& update, Ticks time);       // kind 31
UpdateEffect ApplyInstantEmail(MachineEntry& entry, const MachineUpdate& update, Ticks time);     // kind 43

// An update's value as a count: 0 when absent, values past the 32-bit
// signed range held at its top.
std::int32_t CountValue(const MachineUpdate& update);

}  // namespace ovra
