#include "monitoring/shifts/shift_run_state.h"

#include "monitoring/shifts/find_shift_at.h"

namespace ovra {
namespace {

using Wide = __int128;

constexpr Ticks kWeek = 7 * kTicksPerDay;
// A week and a day of three slots, with room to spare: a plan whose shifts
// are at most a day long ends the walk long before.
constexpr int kMaxWalkSteps = 64;

Wide EndOf(const ShiftPosition& position)
{
    return Wide{position.day_start} + position.shift.start + position.shift.length;
}

}  // namespace

ShiftRunState FindShiftRunState(const ShiftSchedule& schedule, const ShiftPosition& current, int shift_index)
{
    if (shift_index < 0 || shift_index >= kShiftsPerDay)
        return ShiftRunState::kNotAvailable;
    if (shift_index == current.shift_index)
        return ShiftRunState::kCurrent;

    ShiftPosition earlier = FindShiftAt(schedule, current);
    for (int step = 0; step < kMaxWalkSteps; ++step) {
        if (earlier.shift_index == current.shift_index || earlier.shift_index < 0)
            return ShiftRunState::kNotAvailable;
        if (EndOf(earlier) + kWeek <= current.day_start)
            return ShiftRunState::kNotAvailable;
        if (earlier.shift_index == shift_index)
            return ShiftRunState::kFinished;
        earlier = FindShiftAt(schedule, earlier);
    }
    return ShiftRunState::kNotAvailable;
}

}  // namespace ovra
