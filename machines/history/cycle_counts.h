#pragma once

#include "foundation/time_ticks.h"
#include "machines/production/cycle_standard.h"

#include <cstdint>
#include <optional>

namespace ovra {

// Counts arrive from machines and servers unchecked; every sum or product of
// them is formed in 64 bits and pinned to the 32-bit range instead of
// wrapping.
std::int32_t SaturateToInt32(std::int64_t value);
std::int32_t SaturatingAdd32(std::int32_t a, std::int64_t b);
// b - a, and a + b, pinned to the tick range (times from a server may be any
// 64-bit value).
Ticks TicksBetween(Ticks a, Ticks b);
Ticks SaturatingAddTicks(Ticks a, Ticks b);

// Part counts by cycle class with the cycle-time statistics behind them.
struct CycleCounts {
    std::int32_t short_parts = 0;
    std::int32_t good_parts = 0;  // less the rejected parts
    std::int32_t long_parts = 0;
    std::int32_t rejected_parts = 0;
    std::optional<Ticks> good_min;  // shortest good cycle
    std::optional<Ticks> good_max;  // longest good cycle
    std::optional<Ticks> all_min;   // shortest cycle of any class, ignored ones included
    std::optional<Ticks> all_max;
    Ticks good_time = 0;  // total duration of good cycles
    Ticks all_time = 0;   // total duration of every classified cycle

    // One cycle's duration into the statistics of its class (the parts are
    // counted apart, by AddParts).
    void AddCycle(CycleClass cycle_class, Ticks duration);
    // Parts of class Short, Good or Long; nothing for the ignored classes or
    // a count that is not positive.
    void AddParts(CycleClass cycle_class, std::int64_t parts);
    // Adds the four counts of `other`, each sum at least 0; durations and
    // totals stay.
    void AddCarriedCounts(const CycleCounts& other);
    // short + good + long + rejected.
    std::int64_t TotalParts() const;

    friend bool operator==(const CycleCounts&, const CycleCounts&) = default;
};

// The counts a history carries into its period (the remote client fills the
// four counts, the rest stays empty).
using CarriedCounters = CycleCounts;

}  // namespace ovra
