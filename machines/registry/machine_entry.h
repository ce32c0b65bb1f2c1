#pragma once

#include "foundation/time_ticks.h"
#include "machines/config/machine_configuration.h"
#include "machines/registry/machine_runtime.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace ovra {

class MachineEntry;

// What the machine activity layer does when a configuration part has been
// stored in an entry: the entry is locked by the caller. The machine model
// cannot call that layer, so the layer installs its function at start-up;
// until then storing a configuration has no further effect.
using MachineEntryHook = void (*)(MachineEntry& entry);

// Installs the hook and returns the one it replaces (null for none). Call it
// before other threads use the registry; reading it is thread-safe.
MachineEntryHook SetRuntimeSyncHook(MachineEntryHook hook);

// One live machine of the registry. Every read or change of the fields after
// the mutex happens while the mutex is held (LockedMachine). Entries are
// never copied, moved or destroyed before the process ends.
class MachineEntry {
public:
    MachineEntry() = default;
    MachineEntry(const MachineEntry&) = delete;
    MachineEntry& operator=(const MachineEntry&) = delete;

    // Recursive: the thread holding it may lock it again, so scopes that
    // lock one entry may nest.
    std::recursive_mutex mutex;
    MachineConfiguration configuration;  // a new entry: empty name, default parts
    MachineRuntime runtime;
    // When the update processor last recorded the monitoring board online;
    // 0 while it is offline or never was.
    Ticks device_online_time = 0;
    // Kept from the record this one replaces; the station never changes them.
    std::int64_t unused_time = 0;
    std::int64_t unused_limit = -1;
    std::uint16_t unused_code = 0;

    // Brings the live state in line with a newly stored monitoring part:
    // runs the installed hook. The caller holds the lock.
    void SyncRuntimeWithConfiguration();
    // The same after a whole configuration was stored.
    void OnDncConfigurationAssigned() { SyncRuntimeWithConfiguration(); }

    // E-mail address list n of the runtime, numbered from 1; empty for 0 or
    // a number past the end. The caller holds the lock.
    std::string EmailList(std::size_t n) const;
};

}  // namespace ovra
