#include "machines/registry/locked_machine.h"
#include "machines/log/logger.h"
#include "machines/registry/machine_registry.h"

namespace ovra {

LoggedMachine ReadRegisteredMachine(const MachineSpecifier& machine)
{
    // FindMachine releases the registry's lock before the entry is locked; a
    // machine without an entry reads as the shared default entry.
    LockedMachine locked(GetMachineRegistry().FindMachine(machine));
    const MachineConfiguration& configuration = locked.Configuration();
    const DncConfiguration& dnc = configuration.dnc;
    LoggedMachine data;
    data.name = configuration.name;
    data.connection_kind = dnc.connection_kind;
    data.value_fp = dnc.value_fp;
    data.value_ip = dnc.value_ip;
    data.serial = dnc.serial[1];
    data.download_folder = dnc.download_folder;
    data.upload_folder = dnc.upload_folder;
    return data;
}

}  // namespace ovra
