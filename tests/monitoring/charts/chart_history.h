#pragma once

// Histories for the chart tests, built record by record.
#include "foundation/time_ticks.h"
#include "machines/history/machine_history.h"

#include <cstdint>
#include <initializer_list>

namespace ovra::test {

inline MachineStatus MakeStatus(StateId state, std::uint8_t cycle = kCycleOff, bool locked = false)
{
    MachineStatus status;
    status.state = state;
    status.cycle = cycle;
    status.locked = locked ? 1 : 0;
    return status;
}

inline MachineStatus CycleOnStatus()
{
    return MakeStatus(kProductionState, kCycleOn);
}

inline MachineStatus CycleOffStatus()
{
    return MakeStatus(kProductionState, kCycleOff);
}

struct RecordAt {
    Ticks seconds = 0;
    MachineStatus status;
    std::int32_t count = StateRecord::kNoCount;
};

// The records as given, in the given order (times in seconds).
inline MachineHistory HistoryWith(std::initializer_list<RecordAt> records)
{
    MachineHistory history;
    for (const RecordAt& r : records)
        history.statuses.push_back({r.seconds * kTicksPerSecond, r.status, r.count, {}});
    return history;
}

}  // namespace ovra::test
