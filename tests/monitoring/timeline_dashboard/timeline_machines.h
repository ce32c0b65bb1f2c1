#pragma once

// Machines with histories for the timeline dashboard's tests.
#include "machines/history/machine_history.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "tests/monitoring/charts/chart_history.h"
#include "tests/monitoring/table_dashboard/listed_machines.h"

#include <initializer_list>

namespace ovra::test {

// A UTC midnight (5 March 2024): axis steps fall on whole minutes from it.
inline constexpr Ticks kTimelineDay = 19787 * kTicksPerDay;

inline constexpr Ticks AtClock(int hours, int minutes = 0, int seconds = 0)
{
    return kTimelineDay + hours * kTicksPerHour + minutes * kTicksPerMinute + seconds * kTicksPerSecond;
}

struct StatusAt {
    Ticks time = 0;
    MachineStatus status;
};

// Replaces the machine's live history with these records, in order.
inline void SetHistory(MachineRegistry& registry, const MachineSpecifier& machine,
                       std::initializer_list<StatusAt> records)
{
    MachineHistory history;
    for (const StatusAt& r : records) {
        history.statuses.push_back({r.time, r.status, StateRecord::kNoCount, {}});
    }
    LockedMachine locked(registry.GetMachine(machine));
    locked.History() = std::move(history);
}

}  // namespace ovra::test
