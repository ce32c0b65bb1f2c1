#include "machines/history/machine_history.h"

#include "machines/states/machine_state_table.h"
#include "machines/production/shift_schedule.h"
#include "tests/machines/history_timeline.h"

#include <gtest/gtest.h>

#include <limits>

namespace ovra {
namespace {

using test::HistoryFromTimeline;
using test::MinMaxStandard;
using test::Sec;
using test::StatusOf;

constexpr Ticks kHour = kTicksPerHour;
constexpr Ticks kMinute = kTicksPerMinute;

// 06:00 to 14:00 with a break 10:00-10:30, on the timeline's day.
ShiftPosition DayShift()
{
    ShiftPosition p;
    p.day_start = test::kTimelineStart - 6 * kHour;
    p.shift_index = 0;
    p.shift.start = 6 * kHour;
    p.shift.length = 8 * kHour;
    p.shift.break_start[1] = 10 * kHour;
    p.shift.break_length[1] = 30 * kMinute;
    return p;
}

TEST(StatusDurations, TimePerNormalizedStatus)
{
    const MachineHistory h =
        HistoryFromTimeline({{0, "idle"}, {10, "cycle spindle"}, {70, "idle dprint"}, {100, "cycle spindle dprint"}});
    const StatusDurations whole = h.StatusDurations(Sec(130));
    EXPECT_EQ(whole.size(), 2u);
    EXPECT_EQ(whole.at(StatusOf("idle")), 40 * kTicksPerSecond);
    EXPECT_EQ(whole.at(StatusOf("cycle spindle")), 90 * kTicksPerSecond);  // the open record runs to the time
    EXPECT_EQ(h.TimeInStatus(StatusOf("cycle spindle dprint"), Sec(130)), 90 * kTicksPerSecond);
    EXPECT_EQ(h.TimeInStatus(StatusOf("alarm"), Sec(130)), 0);

    // Before the second record: only the first status, up to the time.
    const StatusDurations early = h.StatusDurations(Sec(4));
    ASSERT_EQ(early.size(), 1u);
    EXPECT_EQ(early.at(StatusOf("idle")), 4 * kTicksPerSecond);
    // Exactly at a record's start that record gets nothing.
    EXPECT_FALSE(h.StatusDurations(Sec(70)).contains(StatusOf("idle dprint")));
    // Before the history began: no time, never a negative one.
    EXPECT_EQ(h.StatusDurations(Sec(-50)).at(StatusOf("idle")), 0);

    // With no record the current status (no monitor) has every tick up to the time.
    const MachineHistory empty;
    EXPECT_EQ(empty.TimeInStatus(StatusOf("nomonitor"), 500), 500);
}

TEST(StatusDurations, KeysOrderAsStatuses)
{
    const MachineHistory h = HistoryFromTimeline({{0, "setup"}, {10, "cycle"}, {20, "alarm"}, {30, "idle"}});
    std::vector<MachineStatus> keys;
    for (const auto& [status, ticks] : h.StatusDurations(Sec(40)))
        keys.push_back(status);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(keys.size(), 4u);
}

TEST(ShiftBreaks, BreakTimeWithinAndBetween)
{
    Shift s;
    s.start = 6 * kHour;
    s.length = 8 * kHour;
    s.break_start = {5 * kHour, 10 * kHour, 13 * kHour + 50 * kMinute};
    s.break_length = {2 * kHour, 30 * kMinute, 30 * kMinute};  // the first and last reach outside
    EXPECT_EQ(s.BreakTimeWithin(), 1 * kHour + 30 * kMinute + 10 * kMinute);
    EXPECT_EQ(s.BreakTimeBetween(6 * kHour, 14 * kHour), s.BreakTimeWithin());
    EXPECT_EQ(s.BreakTimeBetween(14 * kHour, 10 * kHour + 10 * kMinute), 20 * kMinute + 10 * kMinute);
    // No cap between two times.
    EXPECT_EQ(s.BreakTimeBetween(0, 24 * kHour), 3 * kHour);

    // A negative length still spans its two ends.
    Shift reversed;
    reversed.start = 0;
    reversed.length = kHour;
    reversed.break_start[0] = 30 * kMinute;
    reversed.break_length[0] = -10 * kMinute;
    EXPECT_EQ(reversed.BreakTimeWithin(), 10 * kMinute);

    // Overlapping breaks are capped at the shift length.
    Shift crowded;
    crowded.length = kHour;
    crowded.break_length = {kHour, kHour, kHour};
    EXPECT_EQ(crowded.BreakTimeWithin(), kHour);
}

TEST(ShiftBreaks, ElapsedFraction)
{
    const ShiftPosition p = DayShift();
    const double working = 7.5 * kHour;
    const struct {
        const char* name;
        Ticks time;  // after the day start
        std::optional<double> expected;
    } cases[] = {
        {"at the shift start", 6 * kHour, 0.0},
        {"before the break", 8 * kHour, 2 * kHour / working},
        {"at the break start", 10 * kHour, 4 * kHour / working},
        {"inside the break", 10 * kHour + 20 * kMinute, 4 * kHour / working},
        {"after the break", 11 * kHour, 4.5 * kHour / working},
        {"before the shift", 5 * kHour, std::nullopt},
        {"at the shift end", 14 * kHour, std::nullopt},
        {"before the day start", -1, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<double> f = p.ElapsedFraction(p.day_start + c.time);
        ASSERT_EQ(f.has_value(), c.expected.has_value()) << c.name;
        if (f) {
            EXPECT_DOUBLE_EQ(*f, *c.expected) << c.name;
        }
    }

    ShiftPosition all_break = p;
    all_break.shift.break_start[0] = 6 * kHour;
    all_break.shift.break_length[0] = 8 * kHour;
    EXPECT_FALSE(all_break.ElapsedFraction(p.day_start + 7 * kHour).has_value());
    ShiftPosition no_shift;
    EXPECT_FALSE(no_shift.ElapsedFraction(0).has_value());
}

// Unlike the working-time fraction, the ratio runs on through the breaks.
TEST(ShiftBreaks, ElapsedRatioCountsBreaksAsElapsed)
{
    const ShiftPosition p = DayShift();
    const double length = 8.0 * kHour;
    const struct {
        const char* name;
        Ticks time;  // after the day start
        std::optional<double> expected;
    } cases[] = {
        {"at the shift start", 6 * kHour, 0.0},
        {"inside the break", 10 * kHour + 20 * kMinute, (4 * kHour + 20 * kMinute) / length},
        {"after the break", 11 * kHour, 5 * kHour / length},
        {"just before the end", 14 * kHour - 1, (8 * kHour - 1) / length},
        {"at the shift end", 14 * kHour, std::nullopt},
        {"before the shift", 6 * kHour - 1, std::nullopt},
        {"before the day start", -1, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<double> r = p.ElapsedRatio(p.day_start + c.time);
        ASSERT_EQ(r.has_value(), c.expected.has_value()) << c.name;
        if (r) {
            EXPECT_DOUBLE_EQ(*r, *c.expected) << c.name;
        }
    }

    ShiftPosition backwards = p;
    backwards.shift.length = -2 * kHour;
    EXPECT_FALSE(backwards.ElapsedRatio(p.day_start + 5 * kHour).has_value());
    ShiftPosition no_shift;
    EXPECT_FALSE(no_shift.ElapsedRatio(0).has_value());
    // Times at the ends of the tick range stay absent rather than overflow.
    ShiftPosition far = p;
    far.day_start = std::numeric_limits<Ticks>::min();
    EXPECT_FALSE(far.ElapsedRatio(std::numeric_limits<Ticks>::max()).has_value());
}

TEST(Summarize, RatiosOfAShiftInProgress)
{
    MachineStateTable table;
    StateDefinition setup = table.Builtin(BuiltinState::Setup);
    setup.flags |= StateDefinition::kPlanned;
    table.SetSetup(setup);
    ASSERT_EQ(table.Builtin(BuiltinState::Alarm).flags & StateDefinition::kPlanned, 0u);

    // The shift runs from Sec(0); at Sec(7200) two of its 7.5 working hours
    // have passed.
    const MachineHistory h = HistoryFromTimeline(
        {{0, "idle"}, {600, "setup"}, {1800, "alarm"}, {2400, "cycle"}, {2460, "idle"}, {2520, "cycle"}, {2550, "idle"}},
        {{0, MinMaxStandard(50, 70, 2)}});
    const ShiftSummary s = h.Summarize(Sec(7200), DayShift(), table);

    const double planned_production = (8 * 3600 - 1800 - 1200) * (2.0 / 7.5);  // seconds
    const double run = planned_production - 600;
    EXPECT_NEAR(s.availability, run / planned_production, 1e-9);
    EXPECT_NEAR(s.performance, 60.0 * 2 / run, 1e-9);  // ideal 60 s, one short and one good cycle
    EXPECT_DOUBLE_EQ(s.quality, 0.5);
    EXPECT_NEAR(s.cycle_utilisation, 90 / planned_production, 1e-9);
}

TEST(Summarize, EdgeCases)
{
    MachineStateTable table;
    StateDefinition setup = table.Builtin(BuiltinState::Setup);
    setup.flags |= StateDefinition::kPlanned;
    table.SetSetup(setup);

    // No parts: quality 1.
    const MachineHistory idle = HistoryFromTimeline({{0, "idle"}});
    const ShiftSummary none = idle.Summarize(Sec(3600), DayShift(), table);
    EXPECT_EQ(none.quality, 1.0);
    EXPECT_EQ(none.performance, 0.0);
    EXPECT_DOUBLE_EQ(none.availability, 1.0);

    // Planned states fill the whole shift (asked at its end, outside it).
    const MachineHistory planned = HistoryFromTimeline({{0, "setup cycle"}});
    const ShiftSummary full = planned.Summarize(Sec(8 * 3600), DayShift(), table);
    EXPECT_EQ(full, (ShiftSummary{0.0, 0.0, 1.0, 0.0}));

    // Outside any shift and with an empty history nothing divides by zero.
    const ShiftSummary empty = MachineHistory().Summarize(Sec(0), ShiftPosition(), table);
    EXPECT_EQ(empty, (ShiftSummary{0.0, 0.0, 1.0, 0.0}));
}

TEST(Summarize, IdealTimePerStandardType)
{
    const MachineStateTable table;
    // One good 60 s cycle in an hour-long shift with no breaks, asked at its end.
    ShiftPosition p;
    p.day_start = test::kTimelineStart;
    p.shift.length = kHour;

    const auto performance = [&](const CycleStandard& standard) {
        const MachineHistory h = HistoryFromTimeline({{0, "cycle"}, {60, "idle"}}, {{0, standard}});
        return h.Summarize(Sec(3600), p, table).performance;
    };
    CycleStandard ideal;
    ideal.SetIdealLimits(60, 50);
    ideal.loading = 30 * kTicksPerSecond;
    EXPECT_NEAR(performance(ideal), 90.0 / 3600, 1e-12);  // loading + ideal seconds

    CycleStandard rate;
    rate.SetLimits(CycleStandardType::CycleRate, 6000, 100);  // 60 parts an hour: 60 s each
    EXPECT_NEAR(performance(rate), 60.0 / 3600, 1e-12);

    CycleStandard zero_rate;
    zero_rate.SetLimits(CycleStandardType::CycleRate, 0, 100);
    EXPECT_EQ(performance(zero_rate), 0.0);
}

}  // namespace
}  // namespace ovra
