/*
 * Works out two goals for a shift: the parts possible at the ideal cycle, and the parts a machine
 * will reach if its idle time continues at the same rate. Both rest on the same ideal cycle and on
 * working time without breaks. The estimate's overloads narrow step by step, from a registry
 * machine under its lock, to a history, to plain figures, where the calculation is done.
 */
#include "monitoring/goals/achievable_parts.h"

#include "machines/history/cycle_counts.h"
#include "machines/history/machine_history.h"
#include "machines/production/cycle_standard.h"
#include "machines/production/shift_schedule.h"
#include "machines/registry/locked_machine.h"
#include "machines/states/machine_status.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovra {
namespace {

using Wide = __int128;

// Truncates toward zero into the int range; NaN gives 0.
std::int32_t TruncateToInt32(double value)
{
    // Clamping lets NaN through, and converting NaN or an out-of-range double to an integer is
    // undefined.
    if (std::isnan(value))
        return 0;
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), kMin, kMax));
}

Ticks WorkingTime(const Shift& shift)
{
    return TicksBetween(shift.BreakTimeWithin(), shift.length);
}

}  // namespace

Ticks GoalIdealCycleTicks(const CycleStandard& standard)
{
    std::int64_t seconds = 0;
    switch (standard.type) {
    case CycleStandardType::CycleCount:
        return 0;
    case CycleStandardType::CycleRate:
        // Whole seconds only: a primary of 7000 gives 51, and one above 360000 gives 0, which
        // callers treat as no ideal time.
        seconds = standard.primary == 0 ? 0 : std::int64_t{360000} / standard.primary;
        break;
    default:
        seconds = standard.IdealSeconds();
        break;
    }
    return seconds * kTicksPerSecond;  // |seconds| < 2^31: fits
}

std::int32_t BestCaseParts(const CycleStandard& standard, const Shift& shift)
{
    const Ticks ideal = GoalIdealCycleTicks(standard);
    if (standard.type == CycleStandardType::CycleCount || ideal == 0)
        return -1;
    // With 25200 s of working time, 10 s loading, a 50 s ideal cycle and a multiplier of 2, the
    // ratio is 420 and the result 840.
    const double ratio = SafeRatio(WorkingTime(shift), SaturatingAddTicks(standard.loading, ideal));
    return TruncateToInt32(standard.multiplier * ratio);
}

Ticks AchievableIdleTime(const MachineHistory& history, Ticks now)
{
    MachineStatus idle;
    idle.state = ProductionStateId();
    return history.TimeInStatus(idle, now);
}

std::optional<std::int32_t> EstimateAchievableParts(std::int32_t current_good, Ticks idle_time,
                                                    const CycleStandard& standard, const ShiftPosition& position,
                                                    Ticks now)
{
    if (position.shift_index < 0)
        return std::nullopt;

    const Ticks working = WorkingTime(position.shift);
    // Without a fraction the shift counts as fully elapsed.
    const double fraction = position.ElapsedFraction(now).value_or(1.0);
    const Ticks remaining = TicksBetween(ScaleDuration(fraction, working), working);
    // Keeps the division below defined before the first good part; the estimate then also starts
    // from 1.
    const std::int32_t good = std::max(1, current_good);

    // The multiplier comes from a server (up to 2^31 - 1) and the idle time
    // may be days of ticks: the product needs more than 64 bits, and so does
    // the cycle built on it. Held wide, the ratio below stays exact where a
    // 64-bit cycle would have to saturate.
    const Wide idle_per_part = Wide{standard.multiplier} * idle_time / good;
    const Wide cycle = idle_per_part + GoalIdealCycleTicks(standard);
    if (cycle == 0)
        return std::nullopt;
    const double ratio = static_cast<double>(remaining) / static_cast<double>(cycle);
    // With 100 good parts, 1000 s idle, a multiplier of 2, a 50 s ideal cycle and 7000 s
    // remaining, a cycle takes 20 + 50 = 70 s, so 100 more cycles add 200 parts: 300.
    return TruncateToInt32(ratio * standard.multiplier + good);
}

std::optional<std::int32_t> EstimateAchievableParts(const MachineHistory& history, const CycleStandard& standard,
                                                    const ShiftPosition& position, Ticks now)
{
    if (position.shift_index < 0)
        return std::nullopt;
    return EstimateAchievableParts(history.CurrentCounts().good_parts, AchievableIdleTime(history, now), standard,
                                   position, now);
}

std::optional<std::int32_t> EstimateAchievableParts(MachineEntry& machine, const ShiftPosition& position, Ticks now,
                                                    const CycleStandard* standard, const MachineHistory* history)
{
    // Held until the return, since the estimate reads the live history by reference.
    LockedMachine locked(machine);
    const MachineHistory& used = history != nullptr ? *history : locked.History();
    if (standard != nullptr)
        return EstimateAchievableParts(used, *standard, position, now);
    // The standard comes from the live history even when the caller passed another history.
    return EstimateAchievableParts(used, locked.History().CurrentCycleStandard(), position, now);
}

}  // namespace ovra
