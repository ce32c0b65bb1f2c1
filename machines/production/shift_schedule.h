#pragma once

#include "foundation/time_ticks.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace ovra {

// One planned shift. Every offset is measured from the local midnight of the
// shift's own day, so a shift that runs past midnight simply ends after one
// day (22:00 + 10 h ends at 32 h).
struct Shift {
    Ticks start = 0;                      // offset of the shift's start from its day's midnight
    Ticks length = 0;                     // 0 = no shift in this slot
    std::array<Ticks, 3> break_start{};   // same axis as `start`
    std::array<Ticks, 3> break_length{};  // 0 = break slot unused

    // Break time inside the shift, at most its length.
    Ticks BreakTimeWithin() const;
    // Break time between two offsets of the day (in either order).
    Ticks BreakTimeBetween(Ticks x, Ticks y) const;

    friend bool operator==(const Shift&, const Shift&) = default;
};

// The three shift slots of one day.
using ShiftDay = std::array<Shift, 3>;

// Shift slot numbers: 0, 1, 2.
inline constexpr int kShiftsPerDay = 3;

// Where a time lies in a schedule; see ShiftSchedule::Locate.
struct ShiftLocation {
    int day_of_week = 0;  // 0 Sunday ... 6 Saturday: the day the matched shift started
    int shift_index = -1;  // slot 0-2, -1 = none
    Ticks offset = 0;      // the time's offset from the midnight of that day
};

struct ShiftPosition;

// A week of shifts: days by weekday (0 Sunday ... 6 Saturday), three slots a
// day. All zero = no shifts.
struct ShiftSchedule {
    std::array<ShiftDay, 7> days{};

    // A copy of one day; an index outside 0-6 gives three empty shifts.
    ShiftDay Day(int day) const;

    // A shift past midnight belongs to the day it started, so a time early in
    // the morning may lie in the previous day's last shift. A shift of the
    // time's own day wins over an overlapping one of the previous day.
    ShiftLocation Locate(Ticks t) const;

    // The position of t; `offset`, when given, receives t's offset from the
    // midnight of the shift's day (of its own day when no shift matches).
    ShiftPosition ShiftAt(Ticks t, Ticks* offset = nullptr) const;

    friend bool operator==(const ShiftSchedule&, const ShiftSchedule&) = default;
};

// One department's weekly plan as the server sends it.
struct DepartmentShift {
    std::string name;  // as the server spells it (UTF-8)
    // Inverted from the server's "by_end": 1 (the default, "by_end" false or
    // missing) = a shift's monitoring files are named after the date the shift
    // starts; 0 ("by_end" true) = after the date it ends. The shift lookups do
    // not read it; it is passed on to whoever names those files.
    std::uint8_t by_end = 1;
    ShiftSchedule schedule;

    friend bool operator==(const DepartmentShift&, const DepartmentShift&) = default;
};

// The shift that contains a time, with the day it belongs to.
struct ShiftPosition {
    Ticks day_start = 0;   // UTC time of the local midnight beginning the shift's day
    int day_of_week = 0;   // weekday of that day, 0 Sunday ... 6 Saturday
    int shift_index = -1;  // slot 0-2, -1 = the time lies in no shift
    Shift shift;           // the matched shift; none: {start = time of day, length 0}

    // The share of the shift's working time (breaks excluded) elapsed at t;
    // absent when t lies outside the shift or the shift has no working time.
    std::optional<double> ElapsedFraction(Ticks t) const;
    // The share of the shift's whole length elapsed at t, breaks counted as
    // elapsed time: (t - day start - start) / length for day start + start
    // <= t < day start + start + length. Absent outside the shift, for t
    // before the day start and for a shift of no length. The shift displays'
    // progress fill uses it; working-time figures use ElapsedFraction.
    std::optional<double> ElapsedRatio(Ticks t) const;

    friend bool operator==(const ShiftPosition&, const ShiftPosition&) = default;
};

// The local zone is read anew on every call, with the UTC offset in force at
// t itself: on a daylight-saving change day the day start is t less its local
// clock time, which keeps shift offsets on the wall clock.
Ticks LocalDayStart(Ticks t);  // 0 for t <= 0
int LocalDayOfWeek(Ticks t);    // 0 Sunday ... 6 Saturday
Ticks LocalTimeOfDay(Ticks t);  // t - LocalDayStart(t)

// A copy of one slot of a day; a slot outside 0-2 gives an empty shift.
Shift ShiftOfDay(const ShiftDay& day, int slot);

// The time from a to b on a clock face: 0 when equal, wrapping past midnight
// when b is earlier.
Ticks TimeOfDayDistance(Ticks a, Ticks b);

// A shift {start a, length TimeOfDayDistance(a, b)} without breaks.
Shift MakeDayWindow(Ticks a, Ticks b);

}  // namespace ovra
