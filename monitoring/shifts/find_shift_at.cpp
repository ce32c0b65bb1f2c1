/*
 * Walks backwards day by day through a weekly plan to find the latest shift begun before a moment.
 * The second overload feeds a found position back in, so repeated calls step through earlier
 * shifts.
 */
#include "monitoring/shifts/find_shift_at.h"

#include <cstddef>
#include <limits>

namespace ovra {
namespace {

// Plans come from servers: sums of day starts and offsets are formed wide so
// that no stored value can overflow them.
using Wide = __int128;

// Eight days reach the same weekday one week earlier, for a plan with a single weekly shift.
constexpr int kDaysSearched = 8;

Ticks DaysBefore(Ticks day_start, int days)
{
    // Days are not negative, so the lower limit alone needs clamping.
    const Wide base = Wide{day_start} - Wide{days} * kTicksPerDay;
    constexpr Ticks kEarliest = std::numeric_limits<Ticks>::min();
    return base < kEarliest ? kEarliest : static_cast<Ticks>(base);
}

}  // namespace

ShiftPosition FindShiftAt(const ShiftSchedule& schedule, Ticks day_start, int weekday, Ticks time_of_day)
{
    const Wide moment = Wide{day_start} + time_of_day;
    for (int back = 0; back < kDaysSearched; ++back) {
        // C++ remainders can be negative: Monday (1) less 3 gives -2, then 5, Friday.
        const int day = ((weekday - back) % 7 + 7) % 7;
        const Ticks base = DaysBefore(day_start, back);
        const ShiftDay shifts = schedule.Day(day);

        int kept = -1;
        Wide kept_end = 0;
        for (int slot = kShiftsPerDay - 1; slot >= 0; --slot) {
            // The start must be strictly earlier; otherwise stepping back from a shift would find
            // that shift again.
            const Shift& shift = shifts[static_cast<std::size_t>(slot)];
            if (shift.length == 0 || Wide{base} + shift.start >= moment)
                continue;
            const Wide end = Wide{base} + shift.start + shift.length;
            // On equal ends the higher slot stays, as it was visited first.
            if (kept < 0 || end > kept_end) {
                kept = slot;
                kept_end = end;
            }
        }
        if (kept >= 0)
            return {base, day, kept, shifts[static_cast<std::size_t>(kept)]};
    }
    return {0, 0, -1, Shift{}};
}

ShiftPosition FindShiftAt(const ShiftSchedule& schedule, const ShiftPosition& position)
{
    return FindShiftAt(schedule, position.day_start, position.day_of_week, position.shift.start);
}

}  // namespace ovra
