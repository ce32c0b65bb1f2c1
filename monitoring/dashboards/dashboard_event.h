#pragma once

#include "machines/registry/machine_specifier.h"

#include <cstdint>
#include <optional>

namespace ovra {

// One notification queued for a dashboard window, copied by value.
struct DashboardEvent {
    // The machine's data changed: the only kind the station posts.
    static constexpr std::int32_t kMachineChanged = 3;
    // Older producers posted 0 for the same news; dashboards still take it.
    static constexpr std::int32_t kMachineChangedLegacy = 0;

    std::uint32_t machine = 0;  // MachineSpecifier::Packed(): server bits 0-15, group 16-23, channel 24-31
    std::int32_t kind = kMachineChanged;

    friend constexpr bool operator==(const DashboardEvent&, const DashboardEvent&) = default;
};

// The machine whose change the event reports, when a dashboard should look at
// it: kind 0 or 3 naming a valid machine (group below 16, channel below 8).
// Every other event is drained and ignored.
constexpr std::optional<MachineSpecifier> ChangedMachine(const DashboardEvent& event)
{
    if (event.kind != DashboardEvent::kMachineChanged && event.kind != DashboardEvent::kMachineChangedLegacy) {
        return std::nullopt;
    }
    const MachineSpecifier machine = MachineSpecifier::FromPacked(event.machine);
    if (!machine.IsValid()) {
        return std::nullopt;
    }
    return machine;
}

}  // namespace ovra
