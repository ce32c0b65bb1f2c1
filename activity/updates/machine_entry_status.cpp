/*
 * Lets callers use the status-change rules with a machine entry by picking out the parts of its
 * runtime and configuration those rules work on. Each wrapper calls the overload of its own name,
 * chosen by the type of the first argument, and returns its result unchanged.
 */
#include "activity/updates/machine_entry_status.h"

#include "machines/registry/machine_entry.h"

namespace ovra {

StatusChangeContext StatusChangeContextOf(MachineEntry& entry)
{
    MachineRuntime& runtime = entry.runtime;
    return {runtime.history, entry.configuration.monitoring, runtime.cycle_flag, runtime.state_counter,
            runtime.lock_report};
}

std::uint32_t ChangeStatus(MachineEntry& entry, const MachineStatus& status, Ticks time, bool force,
                           std::string_view comment)
{
    return ChangeStatus(StatusChangeContextOf(entry), status, time, force, comment);
}

// Needs only the history: no time is passed, and the cycle flag, short-cycle counter and lock
// report stay out of it.
void ReplaceCurrentRun(MachineEntry& entry, const MachineStatus& status, std::string_view comment)
{
    ReplaceCurrentRun(entry.runtime.history, status, comment);
}

std::uint32_t StartCycle(MachineEntry& entry, Ticks time, bool fromDprint)
{
    return StartCycle(StatusChangeContextOf(entry), time, fromDprint);
}

std::uint32_t EndCycle(MachineEntry& entry, Ticks time, bool fromDprint)
{
    return EndCycle(StatusChangeContextOf(entry), time, fromDprint);
}

MachineHistory SettledHistory(const MachineEntry& entry)
{
    return SettledHistory(entry.runtime.history, entry.configuration.monitoring);
}

}  // namespace ovra
