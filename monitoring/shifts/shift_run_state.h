#pragma once

#include "machines/production/shift_schedule.h"

namespace ovra {

// How one shift slot of a plan stands, as the shift columns head it.
enum class ShiftRunState {
    kCurrent,       // the slot of the running shift
    kFinished,      // it ran since the previous run of the current slot
    kNotAvailable,  // neither, or the plan lacks it
};

// The state of slot `shift_index` while `current` (the plan's ShiftAt of
// now) runs. Unless the slot is the current one, the plan is walked back
// shift by shift from the current shift (or from now when no shift runs)
// with FindShiftAt:
// - reaching the current slot again (or no shift at all) gives kNotAvailable;
// - a shift that ended a week or more before the current day began gives
//   kNotAvailable;
// - reaching the slot gives kFinished.
// The walk is also cut off after more steps than a week of a plan can hold
// (kNotAvailable), which only plans of shifts longer than a week reach. A
// slot outside 0-2 is kNotAvailable.
ShiftRunState FindShiftRunState(const ShiftSchedule& schedule, const ShiftPosition& current, int shift_index);

}  // namespace ovra
