#pragma once

namespace ovra {

class MachineEntry;

// Brings a machine's live state in line with its stored configuration: the
// history's copy of the DPRNT head settings and part-count flags, the
// configured part and current overrides (applied as updates at the current
// time), and the monitoring sources when the configuration leaves them
// open. The caller holds the entry's lock. (An operation of the machine
// entry, kept here because it applies updates.)
void SyncRuntimeWithConfiguration(MachineEntry& entry);

// The same, under the name used after a whole configuration was assigned.
inline void OnDncConfigurationAssigned(MachineEntry& entry)
{
    SyncRuntimeWithConfiguration(entry);
}

// Makes the machine registry run SyncRuntimeWithConfiguration whenever it
// stores a configuration part in an entry. Call once at start-up, before
// the configuration is loaded and before other threads use the registry.
void InstallRuntimeSync();

}  // namespace ovra
