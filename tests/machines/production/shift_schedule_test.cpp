/*
 * Maps moments to shifts of a weekly schedule and checks the local calendar functions beneath
 * that. Locate turns a moment into weekday, slot and offset, and ShiftAt adds the shift itself and
 * the start of its day. Offsets count from midnight of the day that owns the shift, so they pass
 * 24 hours in a night shift. Local and the lookups read the time zone in force, so a
 * ScopedTimeZone has to be installed before a local time is built and stay until the lookup is
 * done.
 */
#include "machines/production/shift_schedule.h"

#include "foundation/calendar.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <limits>

namespace ovra {
namespace {

using test::ScopedTimeZone;

// Times of day are tick multiples from midnight: 6 * H + 30 * M is 06:30, and 27 * H is 03:00 on
// the following day.
constexpr Ticks H = kTicksPerHour;
constexpr Ticks M = kTicksPerMinute;

// Local wall-clock time of the current TZ.
Ticks Local(int year, int month, int day, Ticks time_of_day)
{
    return FromLocalDateAndTime(CalendarDate(year, month, day), time_of_day);
}

// Does not depend on the zone in force, so it can name moments around a clock change exactly.
Ticks Utc(int year, int month, int day, Ticks time_of_day)
{
    return FromUtcDateAndTime(CalendarDate(year, month, day), time_of_day);
}

// Breaks keep their defaults. A length of 0 gives the empty window that ShiftAt reports when no
// slot matches.
Shift MakeShift(Ticks start, Ticks length)
{
    Shift s;
    s.start = start;
    s.length = length;
    return s;
}

// The values index ShiftSchedule::days and equal the day_of_week results, so Sunday has to stay 0.
enum Weekday { kSunday, kMonday, kTuesday, kWednesday, kThursday, kFriday, kSaturday };

// Week of 2024-03-04 (a Monday) in central Europe, before daylight saving.
// Monday runs three shifts, the last past midnight; Thursday only a night
// shift; Saturday a night shift into Sunday; Wednesday a slot with a start
// but no length.
ShiftSchedule SampleWeek()
{
    ShiftSchedule week;
    week.days[kMonday][0] = MakeShift(6 * H, 8 * H);
    week.days[kMonday][1] = MakeShift(14 * H, 8 * H);
    // Ends at 22 + 10 = 32 hours, 08:00 on Tuesday, and so overlaps Tuesday's shift from 06:00.
    // The case at 07:00 on Tuesday needs this overlap to show which day wins.
    week.days[kMonday][2] = MakeShift(22 * H, 10 * H);
    week.days[kTuesday][0] = MakeShift(6 * H, 8 * H);
    week.days[kWednesday][1] = MakeShift(10 * H, 0);
    week.days[kThursday][2] = MakeShift(22 * H, 10 * H);
    week.days[kSaturday][2] = MakeShift(20 * H, 8 * H);
    // Break starts count from Saturday's midnight like the shift start, so 25 * H is 01:00 on
    // Sunday.
    week.days[kSaturday][2].break_start = {23 * H, 25 * H, 0};
    week.days[kSaturday][2].break_length = {30 * M, 15 * M, 0};
    return week;
}

TEST(ShiftSchedule, LocatesTimesInTheWeek)
{
    ScopedTimeZone cet(test::kCentralEuropeTz);
    const ShiftSchedule week = SampleWeek();
    const struct {
        const char* what;
        int day;  // of March 2024
        Ticks time;
        int day_of_week;
        int slot;
        // From midnight of the shift's day: 03:00 on Tuesday in Monday's night shift is 24 + 3 =
        // 27 hours.
        Ticks offset;
        int shift_day;  // day of March whose midnight begins the shift's day
    } cases[] = {
        {"start is inside", 4, 6 * H, kMonday, 0, 6 * H, 4},
        {"last tick of a shift", 4, 14 * H - 1, kMonday, 0, 14 * H - 1, 4},
        {"end belongs to the next slot", 4, 14 * H, kMonday, 1, 14 * H, 4},
        {"night shift before midnight", 4, 23 * H, kMonday, 2, 23 * H, 4},
        {"night shift after midnight", 5, 3 * H, kMonday, 2, 27 * H, 4},
        {"own day wins over the night shift", 5, 7 * H, kTuesday, 0, 7 * H, 5},
        {"end of the own day's shift", 5, 14 * H, kTuesday, -1, 14 * H, 5},
        {"zero-length slot never matches", 6, 10 * H, kWednesday, -1, 10 * H, 6},
        {"Thursday night into Friday", 8, 3 * H, kThursday, 2, 27 * H, 7},
        {"night shift over", 8, 8 * H, kFriday, -1, 8 * H, 8},
        {"Saturday night into Sunday", 10, 2 * H, kSaturday, 2, 26 * H, 9},
        {"before the first shift", 4, 5 * H + 59 * M, kMonday, -1, 5 * H + 59 * M, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Ticks t = Local(2024, 3, c.day, c.time);
        const ShiftLocation where = week.Locate(t);
        EXPECT_EQ(where.day_of_week, c.day_of_week);
        EXPECT_EQ(where.shift_index, c.slot);
        EXPECT_EQ(where.offset, c.offset);

        // No case expects -1, so an offset that ShiftAt failed to write would show.
        Ticks offset = -1;
        const ShiftPosition position = week.ShiftAt(t, &offset);
        EXPECT_EQ(offset, c.offset);
        // For 03:00 on the 5th this is midnight of the 4th, the day that owns the night shift, not
        // the day of the moment itself.
        EXPECT_EQ(position.day_start, Local(2024, 3, c.shift_day, 0));
        EXPECT_EQ(position.day_of_week, c.day_of_week);
        EXPECT_EQ(position.shift_index, c.slot);
        if (c.slot >= 0)
            EXPECT_EQ(position.shift, ShiftOfDay(week.days[static_cast<std::size_t>(c.day_of_week)], c.slot));
        else
            EXPECT_EQ(position.shift, MakeShift(c.offset, 0));  // the empty window at the time of day
    }
}

TEST(ShiftSchedule, EmptyScheduleGivesTheTimesOwnDay)
{
    ScopedTimeZone eastern(test::kUsEasternTz);
    const Ticks t = Local(2024, 7, 4, 10 * H + 30 * M);
    // Called without the offset pointer, which is optional.
    const ShiftPosition position = ShiftSchedule{}.ShiftAt(t);
    EXPECT_EQ(position.shift_index, -1);
    EXPECT_EQ(position.day_of_week, kThursday);
    EXPECT_EQ(position.day_start, Local(2024, 7, 4, 0));
    EXPECT_EQ(position.shift, MakeShift(10 * H + 30 * M, 0));

    // A position that was never filled in already reads as no shift.
    const ShiftPosition fresh;
    EXPECT_EQ(fresh.day_start, 0);
    EXPECT_EQ(fresh.shift_index, -1);
    EXPECT_EQ(fresh.shift, Shift{});
}

// On the day daylight saving starts the day start is t less its wall-clock
// time (the offset in force at t), so shift offsets stay on the wall clock
// although the day has only 23 hours.
TEST(ShiftSchedule, DaylightSavingStartKeepsOffsetsOnTheWallClock)
{
    ScopedTimeZone cet(test::kCentralEuropeTz);
    // 2024-03-31: 02:00 CET becomes 03:00 CEST (01:00 UTC).
    const Ticks before = Utc(2024, 3, 31, 0 * H + 30 * M);  // 01:30 CET
    // The wall clock shows 3.5 hours although only 2.5 have passed since midnight.
    const Ticks after = Utc(2024, 3, 31, 1 * H + 30 * M);   // 03:30 CEST
    const Ticks true_midnight = Utc(2024, 3, 30, 23 * H);

    EXPECT_EQ(LocalDayStart(before), true_midnight);
    EXPECT_EQ(LocalTimeOfDay(before), 1 * H + 30 * M);
    EXPECT_EQ(LocalTimeOfDay(after), 3 * H + 30 * M);
    EXPECT_EQ(LocalDayStart(after), after - (3 * H + 30 * M));
    // 3.5 hours back from 01:30 UTC is 22:00 UTC, one hour before the real midnight at 23:00 UTC.
    EXPECT_EQ(LocalDayStart(after), true_midnight - H);
    EXPECT_EQ(LocalDayOfWeek(after), kSunday);

    ShiftSchedule week;
    // Runs from 03:00 to 08:00. Counting the 2.5 elapsed hours instead of the wall clock would put
    // the moment before its start.
    week.days[kSunday][0] = MakeShift(3 * H, 5 * H);
    const ShiftPosition morning = week.ShiftAt(after);
    EXPECT_EQ(morning.shift_index, 0);
    EXPECT_EQ(morning.day_start, after - (3 * H + 30 * M));

    // The Saturday night shift to 04:00 on the wall clock still holds 03:30.
    const ShiftPosition night = SampleWeek().ShiftAt(after);
    EXPECT_EQ(night.day_of_week, kSaturday);
    EXPECT_EQ(night.shift_index, 2);
    // Saturday's shift ends at 20 + 8 = 28 hours, and 03:30 on Sunday is 24 + 3.5 = 27.5, so it is
    // still inside.
    EXPECT_EQ(night.day_start, after - (27 * H + 30 * M));
}

TEST(ShiftSchedule, LocalDayStartAndWeekday)
{
    // Times are built with Utc because the table exists before the loop installs each row's zone.
    const struct {
        const char* tz;
        Ticks t;
        Ticks day_start;
        int weekday;
    } cases[] = {
        // 22:00 EST on Monday 2024-03-04 is 03:00 UTC on Tuesday.
        {test::kUsEasternTz, Utc(2024, 3, 5, 3 * H), Utc(2024, 3, 4, 5 * H), kMonday},
        {test::kCentralEuropeTz, Utc(2024, 3, 4, 23 * H + 30 * M), Utc(2024, 3, 4, 23 * H), kTuesday},
        {"UTC0", Utc(1970, 1, 1, 1), Utc(1970, 1, 1, 0), kThursday},
        // No day start for times up to 0; the weekday has no such rule.
        {"UTC0", 0, 0, kThursday},
        {"UTC0", -1, 0, kWednesday},
        {"UTC0", -8 * kTicksPerDay, 0, kWednesday},
        {test::kCentralEuropeTz, -H, 0, kThursday},
    };
    for (const auto& c : cases) {
        ScopedTimeZone zone(c.tz);
        EXPECT_EQ(LocalDayStart(c.t), c.day_start) << c.tz << " " << c.t;
        // The weekday follows the zone below 0 as well: one hour before the epoch is already
        // midnight on Thursday in central Europe, while one tick before it in UTC is still
        // Wednesday.
        EXPECT_EQ(LocalDayOfWeek(c.t), c.weekday) << c.tz << " " << c.t;
    }
}

TEST(ShiftSchedule, ExtremeTimesStayDefined)
{
    ScopedTimeZone cet(test::kCentralEuropeTz);
    ShiftSchedule week = SampleWeek();
    // Start plus length does not fit in Ticks, so a lookup that simply added them would overflow.
    week.days[kMonday][0] = MakeShift(std::numeric_limits<Ticks>::max() - H, std::numeric_limits<Ticks>::max());
    for (const Ticks t : {std::numeric_limits<Ticks>::max(), std::numeric_limits<Ticks>::min(), Ticks{1}}) {
        const ShiftPosition position = week.ShiftAt(t);
        EXPECT_GE(position.day_of_week, 0);
        EXPECT_LE(position.day_of_week, 6);
        // Just bounds are checked here: the day start may not lie after a positive time, nor above
        // 0 for other times.
        EXPECT_LE(LocalDayStart(t), t > 0 ? t : 0);
    }
}

TEST(ShiftSchedule, DayAndSlotAccessOutsideTheWeek)
{
    const ShiftSchedule week = SampleWeek();
    EXPECT_EQ(week.Day(kMonday), week.days[kMonday]);
    // Days outside 0 to 6 give an empty day instead of indexing past the array; the slots below
    // follow the same rule for 0 to 2.
    for (const int day : {-1, 7, 1000})
        EXPECT_EQ(week.Day(day), ShiftDay{}) << day;
    EXPECT_EQ(ShiftOfDay(week.days[kMonday], 2), week.days[kMonday][2]);
    for (const int slot : {-1, 3})
        EXPECT_EQ(ShiftOfDay(week.days[kMonday], slot), Shift{}) << slot;
}

TEST(ShiftSchedule, TimeOfDayDistanceWrapsAtMidnight)
{
    // The distance runs forward from a to b and gains a day when b is earlier: 22:00 to 06:00 is 6
    // - 22 + 24 = 8 hours. Equal times give 0, not a full day, while 0 to 24 hours stays 24. A
    // difference too large for Ticks stops at the maximum.
    const struct { Ticks a, b, distance; } cases[] = {
        {22 * H, 6 * H, 8 * H},
        {6 * H, 22 * H, 16 * H},
        {6 * H, 6 * H, 0},
        {0, 24 * H, 24 * H},
        {1, 0, 24 * H - 1},
        {std::numeric_limits<Ticks>::min(), std::numeric_limits<Ticks>::max(), std::numeric_limits<Ticks>::max()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeOfDayDistance(c.a, c.b), c.distance) << c.a << " " << c.b;
        // The window starts at a and has the distance as its length, so it wraps past midnight in
        // the same way.
        EXPECT_EQ(MakeDayWindow(c.a, c.b), MakeShift(c.a, c.distance));
    }
}

TEST(DepartmentShift, DefaultNamesFilesByStartDate)
{
    const DepartmentShift department;
    EXPECT_TRUE(department.name.empty());
    EXPECT_EQ(department.by_end, 1);
    EXPECT_EQ(department.schedule, ShiftSchedule{});
}

}  // namespace
}  // namespace ovra
