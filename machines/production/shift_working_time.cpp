// Working time of a shift: its breaks and how much of it has passed.
#include "machines/history/cycle_counts.h"
#include "machines/production/shift_schedule.h"

#include <algorithm>
#include <utility>

namespace ovra {
namespace {

// Length of the overlap of two spans, each given by its ends in either order.
Ticks Overlap(Ticks a0, Ticks a1, Ticks b0, Ticks b1)
{
    if (a1 < a0)
        std::swap(a0, a1);
    if (b1 < b0)
        std::swap(b0, b1);
    return std::max<Ticks>(0, TicksBetween(std::max(a0, b0), std::min(a1, b1)));
}

}  // namespace

Ticks Shift::BreakTimeWithin() const
{
    const Ticks end = SaturatingAddTicks(start, length);
    Ticks total = 0;
    for (std::size_t k = 0; k < break_start.size(); ++k)
        total = SaturatingAddTicks(
            total, Overlap(break_start[k], SaturatingAddTicks(break_start[k], break_length[k]), start, end));
    return std::min(total, length);
}

Ticks Shift::BreakTimeBetween(Ticks x, Ticks y) const
{
    Ticks total = 0;
    for (std::size_t k = 0; k < break_start.size(); ++k)
        total = SaturatingAddTicks(
            total, Overlap(break_start[k], SaturatingAddTicks(break_start[k], break_length[k]), x, y));
    return total;
}

std::optional<double> ShiftPosition::ElapsedFraction(Ticks t) const
{
    if (t < day_start || shift.length == 0)
        return std::nullopt;
    const Ticks a = TicksBetween(day_start, t);
    if (a < shift.start || a >= SaturatingAddTicks(shift.start, shift.length))
        return std::nullopt;
    const Ticks working = TicksBetween(shift.BreakTimeWithin(), shift.length);
    if (working == 0)
        return std::nullopt;
    const Ticks elapsed = TicksBetween(shift.BreakTimeBetween(shift.start, a), TicksBetween(shift.start, a));
    return static_cast<double>(elapsed) / static_cast<double>(working);
}

std::optional<double> ShiftPosition::ElapsedRatio(Ticks t) const
{
    if (t < day_start || shift.length == 0)
        return std::nullopt;
    const Ticks a = TicksBetween(day_start, t);
    // A negative length leaves no time inside the shift.
    if (a < shift.start || a >= SaturatingAddTicks(shift.start, shift.length))
        return std::nullopt;
    return SafeRatio(TicksBetween(shift.start, a), shift.length);
}

}  // namespace ovra
