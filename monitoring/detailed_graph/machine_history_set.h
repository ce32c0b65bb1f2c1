#pragma once

#include "foundation/time_ticks.h"
#include "monitoring/charts/history_map.h"

#include <limits>

namespace ovra {

// The histories a display has loaded, by machine, with the span they cover.
// The shift graph keeps one machine in it.
struct MachineHistorySet {
    MachineHistoryMap map;
    // The earliest FirstTime of the histories; the largest tick value when empty.
    Ticks first_time = std::numeric_limits<Ticks>::max();
    // The latest CurrentStatusSince of the histories; 0 when empty.
    Ticks last_time = 0;

    // Empty again: no history, first and last time as above.
    void Reset();
};

}  // namespace ovra
