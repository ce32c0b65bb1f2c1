/*
 * Maps specifiers to machine entries, searches them by configured name and stores new
 * configurations in them. Look-ups hold the registry mutex just long enough to find or make an
 * entry and return a reference to it. Callers then lock the entry itself, as the name search and
 * the two store methods do here. Storing ends with the entry's sync call, so the runtime follows
 * the new configuration.
 */
#include "machines/registry/machine_registry.h"

#include "foundation/no_case.h"
#include "machines/registry/locked_machine.h"

#include <string>
#include <utility>

namespace ovra {

MachineEntry& MachineRegistry::GetMachine(const MachineSpecifier& machine)
{
    machine.RequireValid();
    const std::lock_guard<std::mutex> lock(mutex_);
    // An existing entry is returned untouched. Map nodes stay in place when others are inserted,
    // so the reference remains usable after the mutex is released.
    return machines_.try_emplace(machine).first->second;
}

MachineEntry& MachineRegistry::FindMachine(const MachineSpecifier& machine)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto found = machines_.find(machine);
        if (found != machines_.end())
            return found->second;
    }
    return DefaultMachine();
}

MachineEntry& MachineRegistry::DefaultMachine()
{
    static MachineEntry entry;
    return entry;
}

std::vector<MachineSpecifier> MachineRegistry::ListSpecifiers() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<MachineSpecifier> specifiers;
    specifiers.reserve(machines_.size());
    for (const auto& [machine, entry] : machines_)
        specifiers.push_back(machine);
    return specifiers;
}

MachineSpecifier MachineRegistry::FindByName(std::string_view name, bool case_sensitive, bool contains)
{
    const auto equal = [&](std::string_view candidate) {
        return case_sensitive ? candidate == name : CompareNoCase(candidate, name) == 0;
    };
    const auto holds = [&](std::string_view candidate) {
        return case_sensitive ? candidate.find(name) != std::string_view::npos
                              : FindNoCase(candidate, name) != std::string_view::npos;
    };

    // Works on a copy of the keys, because FindMachine below takes the same non-recursive mutex.
    // Machines added meanwhile are not searched.
    const std::vector<MachineSpecifier> specifiers = ListSpecifiers();
    // Names are copied once; the second pass compares the same snapshot.
    std::vector<std::string> names;
    if (contains)
        names.reserve(specifiers.size());
    for (const MachineSpecifier& machine : specifiers) {
        MachineEntry& entry = FindMachine(machine);
        std::string configured;
        {
            const LockedMachine locked(entry);
            configured = locked.RawConfiguration().name;
        }
        // An equal name wins over an earlier one that merely contains the text: with "Mill 10"
        // before "Mill 1", searching "Mill 1" returns the second.
        if (equal(configured))
            return machine;
        if (contains)
            names.push_back(std::move(configured));
    }
    // An empty text would be found in every name and pick the first machine, though the equality
    // pass may still match an unnamed one.
    if (contains && !name.empty()) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Reaching this pass means no name was equal, so every name was pushed and both
            // vectors share the same indexes.
            if (holds(names[i]))
                return specifiers[i];
        }
    }
    return MachineSpecifier();
}

void MachineRegistry::ApplyConfigurationSet(const MachineConfigurationSet& set)
{
    // The set is const, so the by-value parameter receives a copy, which ApplyConfiguration can
    // then move from.
    for (const auto& [machine, configuration] : set.machines)
        ApplyConfiguration(machine, configuration);
}

void MachineRegistry::ApplyConfiguration(const MachineSpecifier& machine, MachineConfiguration configuration)
{
    if (machine.IsInvalid())
        return;
    MachineEntry& entry = GetMachine(machine);
    const LockedMachine locked(entry);
    MachineConfiguration& stored = locked.RawConfiguration();
    stored.name = std::move(configuration.name);
    stored.monitoring = std::move(configuration.monitoring);
    stored.dnc = std::move(configuration.dnc);
    stored.texts = std::move(configuration.texts);
    // Runs after all four parts are stored, so the hook never sees a mix of old and new ones.
    entry.OnDncConfigurationAssigned();
}

void MachineRegistry::ApplyMonitoringSet(const MonitoringConfigurationSet& set)
{
    for (const auto& [machine, monitoring] : set.machines)
        ApplyMonitoring(machine, monitoring);
}

void MachineRegistry::ApplyMonitoring(const MachineSpecifier& machine, MonitoringConfiguration monitoring)
{
    if (machine.IsInvalid())
        return;
    MachineEntry& entry = GetMachine(machine);
    const LockedMachine locked(entry);
    locked.RawConfiguration().monitoring = std::move(monitoring);
    entry.SyncRuntimeWithConfiguration();
}

MachineRegistry& GetMachineRegistry()
{
    static MachineRegistry registry;
    return registry;
}

}  // namespace ovra
