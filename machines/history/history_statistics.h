#pragma once

#include "foundation/time_ticks.h"
#include "machines/states/machine_status.h"

#include <map>

namespace ovra {

// Total ticks spent in each normalized status, ordered as statuses order.
using StatusDurations = std::map<MachineStatus, Ticks>;

// A shift's ratios, 1 = 100 %. availability x performance x quality is the
// OEE; cycle_utilisation is the share of the planned time with a cycle on.
struct ShiftSummary {
    double availability = 0;
    double performance = 0;
    double quality = 0;
    double cycle_utilisation = 0;

    friend bool operator==(const ShiftSummary&, const ShiftSummary&) = default;
};

}  // namespace ovra
