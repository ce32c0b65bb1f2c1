/*
 * Answers whether some machine has a given override input by walking the machines and testing one
 * field of each configuration. The three public queries share that walk and differ only in the
 * accessor they pass.
 */
#include "monitoring/detailed_dashboard/override_presence.h"

#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"

namespace ovra {

namespace {

using InputOf = const OverrideInput& (*)(const MonitoringConfiguration&);

// The index splits into a group and a place of eight: 13 becomes 1 and 5. Each pass releases its
// lock before the next, so the answer is not a snapshot of all machines at one moment.
bool AnyInput(MachineRegistry& registry, InputOf input)
{
    for (unsigned index = 0; index < MachineSpecifier::kMachinesPerServer; ++index) {
        LockedMachine locked(registry.GetMachine(MachineSpecifier(0, index / 8, index % 8)));
        if (input(locked.RawConfiguration().monitoring).max != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool AnyFeedOverrideInput(MachineRegistry& registry)
{
    return AnyInput(registry, [](const MonitoringConfiguration& m) -> const OverrideInput& {
        return m.feed_override_input;
    });
}

bool AnySpindleOverrideInput(MachineRegistry& registry)
{
    return AnyInput(registry, [](const MonitoringConfiguration& m) -> const OverrideInput& {
        return m.spindle_override_input;
    });
}

bool AnyRapidOverrideInput(MachineRegistry& registry)
{
    return AnyInput(registry, [](const MonitoringConfiguration& m) -> const OverrideInput& {
        return m.rapid_override_input;
    });
}

// Makes three separate walks; with no inputs anywhere, that is 384 lookups and locks.
OverridePresence ReadOverridePresence(MachineRegistry& registry)
{
    return {AnyFeedOverrideInput(registry), AnySpindleOverrideInput(registry), AnyRapidOverrideInput(registry)};
}

}  // namespace ovra
