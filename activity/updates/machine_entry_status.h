#pragma once

#include "activity/updates/status_changes.h"

namespace ovra {

class MachineEntry;

// The status-change rules on a registry machine; the caller holds the
// machine's lock. (Operations of the machine entry, kept here because they
// belong to the activity layer.)
StatusChangeContext StatusChangeContextOf(MachineEntry& entry);

std::uint32_t ChangeStatus(MachineEntry& entry, const MachineStatus& status, Ticks time, bool force,
                           std::string_view comment);
void ReplaceCurrentRun(MachineEntry& entry, const MachineStatus& status, std::string_view comment);
std::uint32_t StartCycle(MachineEntry& entry, Ticks time, bool fromDprint);
std::uint32_t EndCycle(MachineEntry& entry, Ticks time, bool fromDprint);
MachineHistory SettledHistory(const MachineEntry& entry);

}  // namespace ovra
