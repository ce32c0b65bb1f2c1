#pragma once

#include "machines/registry/machine_entry.h"

namespace ovra {

// Holds one registry entry's lock from construction to destruction and gives
// access to the entry. Scopes for one entry may nest on one thread. Take it
// only after the registry's own lock was released (the registry's look-ups
// do so before they return).
class LockedMachine {
public:
    // Throws std::system_error, leaving the entry unlocked, when the lock
    // fails (the platform reports an error, or the recursion count would
    // overflow).
    explicit LockedMachine(MachineEntry& entry);
    ~LockedMachine();
    LockedMachine(const LockedMachine&) = delete;
    LockedMachine& operator=(const LockedMachine&) = delete;

    MachineEntry& Entry() const { return entry_; }
    MachineRuntime& Runtime() const { return entry_.runtime; }
    MachineHistory& History() const { return entry_.runtime.history; }

    // The configuration, with the monitoring part's cycle standard and
    // override values first brought up to date from the live history (both
    // present afterwards, the overrides all absent when the history has
    // none). Dashboards and views read it so.
    MachineConfiguration& Configuration();
    // The same refresh, then the DNC part.
    DncConfiguration& Dnc();
    // The configuration as stored, without the refresh.
    MachineConfiguration& RawConfiguration() const { return entry_.configuration; }

private:
    void RefreshFromHistory();

    MachineEntry& entry_;
};

}  // namespace ovra
