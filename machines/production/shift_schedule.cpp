#include "machines/production/shift_schedule.h"

#include <ctime>
#include <limits>

namespace ovra {
namespace {

using Wide = __int128;

Wide FloorDiv(Wide a, Wide b)
{
    const Wide q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The zone's offset from UTC in force at t, in ticks; 0 when the runtime
// cannot convert t (a year far outside its range).
Ticks LocalOffsetAt(Ticks t)
{
    const std::time_t seconds = static_cast<std::time_t>(FloorDiv(t, kTicksPerSecond));
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr)
        return 0;
    return static_cast<Ticks>(local.tm_gmtoff) * kTicksPerSecond;
}

// Days since 1970-01-01 of t's local date. Wide, so that t near either end of
// the tick range plus the offset cannot overflow.
Wide LocalDays(Ticks t, Wide& local)
{
    local = Wide{t} + LocalOffsetAt(t);
    return FloorDiv(local, kTicksPerDay);
}

// start <= o < start + length, for slots in use; wide so that no stored
// value can overflow the end.
bool SlotContains(const Shift& shift, Ticks o)
{
    return shift.length != 0 && shift.start <= o && Wide{o} < Wide{shift.start} + shift.length;
}

}  // namespace

Ticks LocalDayStart(Ticks t)
{
    if (t <= 0)
        return 0;
    Wide local = 0;
    const Wide days = LocalDays(t, local);
    return static_cast<Ticks>(Wide{t} - (local - days * kTicksPerDay));
}

int LocalDayOfWeek(Ticks t)
{
    Wide local = 0;
    const Wide days = LocalDays(t, local);
    // 1970-01-01 was a Thursday (4).
    Wide weekday = (days + 4) % 7;
    if (weekday < 0)
        weekday += 7;
    return static_cast<int>(weekday);
}

Ticks LocalTimeOfDay(Ticks t)
{
    // For t <= 0 the day start is 0, and t itself is the answer.
    return t - LocalDayStart(t);
}

ShiftDay ShiftSchedule::Day(int day) const
{
    if (day < 0 || day >= static_cast<int>(days.size()))
        return {};
    return days[static_cast<std::size_t>(day)];
}

Shift ShiftOfDay(const ShiftDay& day, int slot)
{
    if (slot < 0 || slot >= kShiftsPerDay)
        return {};
    return day[static_cast<std::size_t>(slot)];
}

ShiftLocation ShiftSchedule::Locate(Ticks t) const
{
    const Ticks offset = LocalTimeOfDay(t);
    const int day = LocalDayOfWeek(t);

    const ShiftDay& own = days[static_cast<std::size_t>(day)];
    for (int slot = 0; slot < kShiftsPerDay; ++slot)
        if (SlotContains(own[static_cast<std::size_t>(slot)], offset))
            return {day, slot, offset};

    // The previous day's latest slot first: the night shift is the one that
    // reaches furthest into the morning.
    const int previous = (day + 6) % 7;
    const ShiftDay& before = days[static_cast<std::size_t>(previous)];
    if (offset <= std::numeric_limits<Ticks>::max() - kTicksPerDay) {
        const Ticks o = offset + kTicksPerDay;
        for (int slot = kShiftsPerDay - 1; slot >= 0; --slot)
            if (SlotContains(before[static_cast<std::size_t>(slot)], o))
                return {previous, slot, o};
    }
    return {day, -1, offset};
}

ShiftPosition ShiftSchedule::ShiftAt(Ticks t, Ticks* offset) const
{
    const ShiftLocation where = Locate(t);
    if (offset != nullptr)
        *offset = where.offset;

    ShiftPosition position;
    // Whole days of the offset step back to the shift's own midnight.
    position.day_start = LocalDayStart(t) - (where.offset / kTicksPerDay) * kTicksPerDay;
    position.day_of_week = where.day_of_week;
    position.shift_index = where.shift_index;
    position.shift = where.shift_index >= 0 ? ShiftOfDay(Day(where.day_of_week), where.shift_index)
                                            : MakeDayWindow(where.offset, where.offset);
    return position;
}

Ticks TimeOfDayDistance(Ticks a, Ticks b)
{
    if (a == b)
        return 0;
    const Wide distance = b > a ? Wide{b} - a : Wide{b} - a + kTicksPerDay;
    // Times of day lie within one day of each other; anything else saturates.
    if (distance > std::numeric_limits<Ticks>::max())
        return std::numeric_limits<Ticks>::max();
    if (distance < std::numeric_limits<Ticks>::min())
        return std::numeric_limits<Ticks>::min();
    return static_cast<Ticks>(distance);
}

Shift MakeDayWindow(Ticks a, Ticks b)
{
    Shift window;
    window.start = a;
    window.length = TimeOfDayDistance(a, b);
    return window;
}

}  // namespace ovra
