#pragma once

#include "foundation/time_ticks.h"

#include <cstdint>
#include <optional>

namespace ovra {

class MachineEntry;
class MachineHistory;
struct CycleStandard;
struct Shift;
struct ShiftPosition;

// The ideal cycle of a standard in ticks, as the shift goals use it: 0 in
// mode cycle_count, 360000 / primary seconds in mode cycle_rate (0 for a
// rate of 0), IdealSeconds otherwise; then times 10^7.
Ticks GoalIdealCycleTicks(const CycleStandard& standard);

// The best case of one shift: parts per cycle x (working time / (loading +
// ideal cycle)), truncated; working time is the shift's length less its
// breaks. -1 (no value) in mode cycle_count or without an ideal time. A
// shift of no length (outside every shift) gives 0.
std::int32_t BestCaseParts(const CycleStandard& standard, const Shift& shift);

// The good parts a machine will have reached at the end of the shift at
// `position` if it keeps its pace: good parts so far G (at least 1) plus the
// remaining working time divided by the time one part takes, which is the
// ideal cycle plus the idle time so far (production, cycle off) spread over
// the good parts. None outside a shift, or when a part takes no time (mode
// cycle_count without idle time). Pure: the caller holds the lock of the
// machine whose history it passes.
std::optional<std::int32_t> EstimateAchievableParts(const MachineHistory& history, const CycleStandard& standard,
                                                    const ShiftPosition& position, Ticks now);

// The same from figures the caller already took from the history:
// `current_good` = CurrentCounts().good_parts, `idle_time` = TimeInStatus of
// production with the cycle off at now.
std::optional<std::int32_t> EstimateAchievableParts(std::int32_t current_good, Ticks idle_time,
                                                    const CycleStandard& standard, const ShiftPosition& position,
                                                    Ticks now);

// Idle time for the estimate: production with the cycle off, up to now.
Ticks AchievableIdleTime(const MachineHistory& history, Ticks now);

// The same for a registry machine, under its lock: the standard and history
// are the given ones, else the machine's current standard and live history.
std::optional<std::int32_t> EstimateAchievableParts(MachineEntry& machine, const ShiftPosition& position, Ticks now,
                                                    const CycleStandard* standard = nullptr,
                                                    const MachineHistory* history = nullptr);

}  // namespace ovra
