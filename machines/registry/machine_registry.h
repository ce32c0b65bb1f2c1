#pragma once

#include "machines/config/machine_configuration.h"
#include "machines/registry/machine_entry.h"
#include "machines/registry/machine_specifier.h"
#include "machines/config/monitoring_configuration_set.h"

#include <map>
#include <mutex>
#include <string_view>
#include <vector>

namespace ovra {

// Every machine of every configured server, each in its own entry with its
// own lock. Entries are made on first use and are never removed or moved, so
// a reference to one stays valid until the process ends.
//
// The registry's mutex guards only the map's structure and is always
// released before any entry's lock is taken; no code holds both. A thread
// holding an entry may therefore always look up another machine.
class MachineRegistry {
public:
    MachineRegistry() = default;
    MachineRegistry(const MachineRegistry&) = delete;
    MachineRegistry& operator=(const MachineRegistry&) = delete;

    // The machine's entry, made (empty name, default configuration, new
    // runtime) when it has none; returned unlocked. The server index is not
    // checked against the configured servers. Throws std::runtime_error
    // "Machine specifier is invalid" for an invalid specifier, making nothing.
    MachineEntry& GetMachine(const MachineSpecifier& machine);
    // The same without ever making one: a machine without an entry (an
    // invalid specifier included) gives the shared default entry.
    MachineEntry& FindMachine(const MachineSpecifier& machine);
    // One process-wide entry that stands for every machine without one. It
    // is locked like any other entry.
    static MachineEntry& DefaultMachine();

    // Every specifier with an entry, in specifier order over all servers.
    std::vector<MachineSpecifier> ListSpecifiers() const;

    // The first machine in specifier order whose configured name equals
    // `name`: byte for byte with `case_sensitive`, else with ASCII letters
    // folded. With `contains`, when no name equals it, a second pass takes
    // the first name that contains it (an empty text contains nothing
    // there). The invalid specifier (server 0, group and channel 255) when
    // nothing matches. Locks each entry only to copy its name.
    MachineSpecifier FindByName(std::string_view name, bool case_sensitive, bool contains = false);

    // Stores each configuration of a server's set in its machine's entry
    // (making entries as needed); the set's default configuration and
    // invalid specifiers are skipped.
    void ApplyConfigurationSet(const MachineConfigurationSet& set);
    // Stores the whole configuration and runs the entry's configuration hook
    // while the entry is still locked. An invalid specifier is ignored.
    void ApplyConfiguration(const MachineSpecifier& machine, MachineConfiguration configuration);
    // The same for the monitoring parts of a server's set.
    void ApplyMonitoringSet(const MonitoringConfigurationSet& set);
    // Stores the monitoring part and brings the runtime in line with it
    // while the entry is still locked. An invalid specifier is ignored.
    void ApplyMonitoring(const MachineSpecifier& machine, MonitoringConfiguration monitoring);

private:
    std::map<MachineSpecifier, MachineEntry> machines_;
    mutable std::mutex mutex_;
};

// The station's registry, made on first use and kept to the end of the
// process, after the threads that use it have stopped.
MachineRegistry& GetMachineRegistry();

}  // namespace ovra
