#include "monitoring/shifts/shift_run_state.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

constexpr Ticks H = kTicksPerHour;
constexpr Ticks kDay = kTicksPerDay;
constexpr Ticks kMonday = 19'000 * kDay;
constexpr int kMondayIndex = 1;

Shift MakeShift(Ticks start, Ticks length)
{
    Shift s;
    s.start = start;
    s.length = length;
    return s;
}

ShiftPosition Running(const ShiftSchedule& plan, int slot)
{
    return {kMonday, kMondayIndex, slot, plan.days[kMondayIndex][static_cast<std::size_t>(slot)]};
}

// No shift runs at `time_of_day` on the Monday.
ShiftPosition Idle(Ticks time_of_day)
{
    return {kMonday, kMondayIndex, -1, MakeDayWindow(time_of_day, time_of_day)};
}

TEST(ShiftRunState, CurrentFinishedOrNotAvailable)
{
    // Monday to Friday: 6-14, 14-22, 22-8.
    ShiftSchedule week;
    for (int day = 1; day <= 5; ++day) {
        week.days[day][0] = MakeShift(6 * H, 8 * H);
        week.days[day][1] = MakeShift(14 * H, 8 * H);
        week.days[day][2] = MakeShift(22 * H, 10 * H);
    }
    ShiftSchedule two_shifts;  // Monday 6-14 and 14-22 only
    two_shifts.days[kMondayIndex][0] = MakeShift(6 * H, 8 * H);
    two_shifts.days[kMondayIndex][1] = MakeShift(14 * H, 8 * H);
    ShiftSchedule zero_length;
    zero_length.days[kMondayIndex][0] = MakeShift(6 * H, 0);

    using S = ShiftRunState;
    const struct {
        const char* name;
        const ShiftSchedule& plan;
        ShiftPosition current;
        int index;
        ShiftRunState expected;
    } cases[] = {
        {"the running shift", week, Running(week, 1), 1, S::kCurrent},
        {"the first shift, earlier the same day", week, Running(week, 1), 0, S::kFinished},
        {"the night shift, on Friday", week, Running(week, 1), 2, S::kFinished},
        {"the night shift, the day before", week, Running(week, 0), 2, S::kFinished},
        {"a slot the plan lacks", two_shifts, Running(two_shifts, 1), 2, S::kNotAvailable},
        // It ran after the last run of the current slot, a week ago.
        {"the second shift, a week ago", two_shifts, Running(two_shifts, 0), 1, S::kFinished},
        {"between shifts: the one that ended", two_shifts, Idle(23 * H), 1, S::kFinished},
        {"between shifts: the one before it", two_shifts, Idle(23 * H), 0, S::kFinished},
        {"index 5", week, Running(week, 1), 5, S::kNotAvailable},
        {"index -1 while no shift runs", two_shifts, Idle(3 * H), -1, S::kNotAvailable},
        {"an empty plan", ShiftSchedule{}, Idle(12 * H), 0, S::kNotAvailable},
        {"a plan of zero-length shifts", zero_length, Idle(12 * H), 0, S::kNotAvailable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindShiftRunState(c.plan, c.current, c.index), c.expected) << c.name;
}

TEST(ShiftRunState, TheWalkStopsAWeekBack)
{
    // With no shift running and a slot the plan lacks, only the week limit
    // ends the walk: Monday 6-8 and 20-22.
    ShiftSchedule plan;
    plan.days[kMondayIndex][0] = MakeShift(6 * H, 2 * H);
    plan.days[kMondayIndex][2] = MakeShift(20 * H, 2 * H);
    EXPECT_EQ(FindShiftRunState(plan, Idle(10 * H), 1), ShiftRunState::kNotAvailable);
    EXPECT_EQ(FindShiftRunState(plan, Idle(10 * H), 2), ShiftRunState::kFinished);

    // Shifts longer than a week never fall behind the limit: the step cap
    // ends the walk.
    ShiftSchedule endless;
    endless.days[kMondayIndex][0] = MakeShift(6 * H, 1000 * kDay);
    EXPECT_EQ(FindShiftRunState(endless, Idle(10 * H), 1), ShiftRunState::kNotAvailable);
}

}  // namespace
}  // namespace ovra
