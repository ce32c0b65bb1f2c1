#include "activity/updates/machine_entry_status.h"
#include "activity/sql_export/sql_queue_manager.h"
#include "machines/registry/locked_machine.h"
#include "machines/history/machine_history.h"
#include "machines/registry/machine_registry.h"
#include "machines/states/machine_state_table.h"

namespace ovra {

std::optional<SQLExportMachineView> RegistryExportMachineView(const MachineSpecifier& machine, bool settled)
{
    // FindMachine has released the registry's lock before the entry is
    // locked; the copies let the rows be built and queued with no machine
    // held.
    LockedMachine locked(GetMachineRegistry().FindMachine(machine));
    const MachineEntry& entry = locked.Entry();
    const MachineConfiguration& configuration = entry.configuration;
    SQLExportMachineView view;
    view.name = configuration.name;
    view.history = std::make_shared<const MachineHistory>(settled ? SettledHistory(entry) : entry.runtime.history);
    view.states = std::make_shared<const MachineStateTable>(configuration.monitoring.states);
    view.schedule = configuration.monitoring.department.schedule;
    return view;
}

}  // namespace ovra
