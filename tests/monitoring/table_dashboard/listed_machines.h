#pragma once

#include "machines/config/machine_configuration.h"
#include "machines/registry/machine_registry.h"

#include <string>

namespace ovra::test {

// Gives `machine` a name and, when `monitored`, a monitoring source, as the
// servers' configuration would.
inline void AddMachine(MachineRegistry& registry, const MachineSpecifier& machine, std::string name,
                       bool monitored = true)
{
    MachineConfiguration configuration;
    configuration.name = std::move(name);
    if (monitored) {
        configuration.monitoring.sources.default_source = SourceSelectors::kBoard;
    }
    registry.ApplyConfiguration(machine, std::move(configuration));
}

}  // namespace ovra::test
