#include "monitoring/shifts/find_shift_at.h"

#include <gtest/gtest.h>

#include <limits>

namespace ovra {
namespace {

constexpr Ticks H = kTicksPerHour;
constexpr Ticks kDay = kTicksPerDay;
// A Monday midnight; the look-up does its own day arithmetic, so no zone is
// involved.
constexpr Ticks kMonday = 19'000 * kDay;
enum Weekday { kSunday, kMonday_, kTuesday, kWednesday, kThursday, kFriday, kSaturday };

Shift MakeShift(Ticks start, Ticks length)
{
    Shift s;
    s.start = start;
    s.length = length;
    return s;
}

// Monday to Friday: 6-14, 14-22 and 22-8 (past midnight); no weekend shifts.
ShiftSchedule WorkWeek()
{
    ShiftSchedule week;
    for (int day = kMonday_; day <= kFriday; ++day) {
        week.days[day][0] = MakeShift(6 * H, 8 * H);
        week.days[day][1] = MakeShift(14 * H, 8 * H);
        week.days[day][2] = MakeShift(22 * H, 10 * H);
    }
    return week;
}

TEST(FindShiftAt, TheShiftThatStartedLastBeforeTheMoment)
{
    const ShiftSchedule week = WorkWeek();
    const struct {
        const char* name;
        Ticks time_of_day;
        ShiftPosition expected;
    } cases[] = {
        {"mid afternoon: the second shift", 15 * H, {kMonday, kMonday_, 1, week.days[1][1]}},
        {"from the second shift's start: the first", 14 * H, {kMonday, kMonday_, 0, week.days[1][0]}},
        {"from the first shift's start: Friday's night shift", 6 * H,
         {kMonday - 3 * kDay, kFriday, 2, week.days[kFriday][2]}},
        {"early morning: still Friday's night shift", 1 * H,
         {kMonday - 3 * kDay, kFriday, 2, week.days[kFriday][2]}},
        {"late at night: the night shift itself", 23 * H, {kMonday, kMonday_, 2, week.days[1][2]}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindShiftAt(week, kMonday, kMonday_, c.time_of_day), c.expected) << c.name;

    // The form that starts from a position: the shift before it.
    const ShiftPosition second{kMonday, kMonday_, 1, week.days[1][1]};
    EXPECT_EQ(FindShiftAt(week, second), (ShiftPosition{kMonday, kMonday_, 0, week.days[1][0]}));
}

TEST(FindShiftAt, KeepsTheFirstCandidateUnlessALaterOneEndsStrictlyLater)
{
    ShiftSchedule plan;
    plan.days[kMonday_][1] = MakeShift(6 * H, 8 * H);   // ends at 14
    plan.days[kMonday_][2] = MakeShift(10 * H, 4 * H);  // ends at 14 too, and comes first
    EXPECT_EQ(FindShiftAt(plan, kMonday, kMonday_, 15 * H).shift_index, 2);
    plan.days[kMonday_][1].length = 8 * H + 1;
    EXPECT_EQ(FindShiftAt(plan, kMonday, kMonday_, 15 * H).shift_index, 1);
    // A shift that starts at the moment itself is not before it.
    EXPECT_EQ(FindShiftAt(plan, kMonday, kMonday_, 10 * H).shift_index, 1);
}

TEST(FindShiftAt, NothingInEightDays)
{
    const ShiftPosition none{0, 0, -1, Shift{}};
    EXPECT_EQ(FindShiftAt(ShiftSchedule{}, kMonday, kMonday_, 12 * H), none);

    ShiftSchedule zero_length;
    for (auto& day : zero_length.days)
        for (auto& shift : day)
            shift = MakeShift(6 * H, 0);
    EXPECT_EQ(FindShiftAt(zero_length, kMonday, kMonday_, 12 * H), none);

    // Before the only shift of the week: last week's run of it.
    ShiftSchedule monday_only;
    monday_only.days[kMonday_][0] = MakeShift(6 * H, 8 * H);
    EXPECT_EQ(FindShiftAt(monday_only, kMonday, kMonday_, 5 * H),
              (ShiftPosition{kMonday - 7 * kDay, kMonday_, 0, monday_only.days[1][0]}));
}

TEST(FindShiftAt, OddInputStaysDefined)
{
    const ShiftSchedule week = WorkWeek();
    // Weekdays outside 0-6 wrap like days.
    EXPECT_EQ(FindShiftAt(week, kMonday, kMonday_ + 7, 15 * H).day_of_week, kMonday_);
    EXPECT_EQ(FindShiftAt(week, kMonday, kMonday_ - 7, 15 * H).day_of_week, kMonday_);
    // Times at the ends of the tick range.
    constexpr Ticks kMin = std::numeric_limits<Ticks>::min();
    constexpr Ticks kMax = std::numeric_limits<Ticks>::max();
    EXPECT_EQ(FindShiftAt(week, kMin, kMonday_, kMin).shift_index, -1);
    EXPECT_EQ(FindShiftAt(week, kMax, kMonday_, kMax).shift_index, 2);
    EXPECT_EQ(FindShiftAt(week, kMin + 2 * kDay, kMonday_, 15 * H).day_start, kMin + 2 * kDay);
    ShiftSchedule wild;
    wild.days[kMonday_][0] = MakeShift(kMin, kMax);
    wild.days[kMonday_][1] = MakeShift(kMax, kMax);
    EXPECT_EQ(FindShiftAt(wild, kMonday, kMonday_, 0).shift_index, 0);
}

}  // namespace
}  // namespace ovra
