/*
 * Ties an entry's mutex to the lifetime of an object and copies the history's current figures into
 * the configuration before handing it out.
 */
#include "machines/registry/locked_machine.h"

namespace ovra {

LockedMachine::LockedMachine(MachineEntry& entry) : entry_(entry)
{
    entry_.mutex.lock();
}

LockedMachine::~LockedMachine()
{
    entry_.mutex.unlock();
}

void LockedMachine::RefreshFromHistory()
{
    MonitoringConfiguration& monitoring = entry_.configuration.monitoring;
    const MachineHistory& history = entry_.runtime.history;
    // This overwrites the stored fields, so a later RawConfiguration() sees the copied values too.
    monitoring.cycle_standard = history.CurrentCycleStandard();
    monitoring.override_values = history.CurrentOverrides();
}

MachineConfiguration& LockedMachine::Configuration()
{
    RefreshFromHistory();
    return entry_.configuration;
}

DncConfiguration& LockedMachine::Dnc()
{
    RefreshFromHistory();
    return entry_.configuration.dnc;
}

}  // namespace ovra
