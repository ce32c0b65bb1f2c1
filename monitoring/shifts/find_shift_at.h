#pragma once

#include "foundation/time_ticks.h"
#include "machines/production/shift_schedule.h"

namespace ovra {

// The shift of `schedule` that started last before a moment, found by its
// day: the moment is `time_of_day` after `day_start`, the local midnight of
// weekday `weekday` (0 Sunday ... 6 Saturday).
//
// The search looks at that day and the seven days before it, nearest first.
// On each day it takes the slots 2, 1, 0 in that order whose length is not
// 0 and whose start lies before the moment, and keeps the one that ends
// latest; a later slot replaces the kept one only when it ends strictly
// later. The first day with a candidate gives {its midnight, its weekday,
// the slot, the shift}. After eight days without one: day start 0, weekday 0,
// shift index -1 and an empty shift.
//
// Passing a shift's own day start, weekday and start offset thus gives the
// shift before it: the shift displays walk back through a plan this way.
ShiftPosition FindShiftAt(const ShiftSchedule& schedule, Ticks day_start, int weekday, Ticks time_of_day);

// The shift before `position`: FindShiftAt at its day start, weekday and
// shift start.
ShiftPosition FindShiftAt(const ShiftSchedule& schedule, const ShiftPosition& position);

}  // namespace ovra
