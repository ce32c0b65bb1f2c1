#include "monitoring/goals/achievable_parts.h"

#include "machines/config/monitoring_configuration.h"
#include "machines/history/machine_history.h"
#include "machines/production/cycle_standard.h"
#include "machines/production/shift_schedule.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "machines/states/machine_status.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace ovra {
namespace {

// A day that starts at tick 0 keeps the arithmetic readable; the estimate
// never looks at the calendar.
constexpr Ticks kHour = kTicksPerHour;
constexpr Ticks kMinute = kTicksPerMinute;
constexpr Ticks kSecond = kTicksPerSecond;

// 06:00-14:00 without breaks, slot 0.
ShiftPosition Morning()
{
    ShiftPosition p;
    p.day_start = 0;
    p.shift_index = 0;
    p.shift.start = 6 * kHour;
    p.shift.length = 8 * kHour;
    return p;
}

CycleStandard Ideal(std::int32_t seconds, std::int32_t multiplier = 1)
{
    CycleStandard s;
    s.SetIdealLimits(seconds, 10);
    s.multiplier = multiplier;
    return s;
}

MachineStatus Production(std::uint8_t cycle)
{
    MachineStatus s;
    s.state = ProductionStateId();
    s.cycle = cycle;
    return s;
}

// A history from 06:00 with `good` cycles of 60 s, each followed by `idle`
// of production with the cycle off (0: the next cycle starts at once), and
// then a cycle that is still running, so no idle time runs on to now.
MachineHistory History(const CycleStandard& standard, int good, Ticks idle)
{
    MachineHistory h(6 * kHour, HeadCommands{}, PartCountFlags{});
    h.AddCycleStandard(standard, 6 * kHour);
    Ticks t = 6 * kHour;
    h.AddStatus(Production(kCycleOff), t);
    for (int i = 0; i < good; ++i) {
        h.AddStatus(Production(kCycleOn), t);
        t += 60 * kSecond;
        h.AddStatus(Production(kCycleOff), t);
        t += idle;
    }
    h.AddStatus(Production(kCycleOn), t);
    return h;
}

struct EstimateCase {
    const char* name;
    CycleStandard standard;
    int good;
    Ticks idle;  // after each cycle
    ShiftPosition position;
    Ticks now;
    std::optional<std::int32_t> expected;
};

TEST(EstimateAchievableParts, Cases)
{
    CycleStandard counting;
    counting.SetCycleCountLimits(10, 10);
    CycleStandard rate;  // 1,200.00 parts an hour: 3 s a part
    rate.SetLimits(CycleStandardType::CycleRate, 120000, 10);

    ShiftPosition outside = Morning();
    outside.shift_index = -1;
    outside.shift.length = 0;
    ShiftPosition with_break = Morning();
    with_break.shift.break_start[0] = 12 * kHour;
    with_break.shift.break_length[0] = kHour;

    const EstimateCase cases[] = {
        {"outside every shift", Ideal(60), 3, 0, outside, 13 * kHour, std::nullopt},
        {"cycle_count without idle time", counting, 0, 0, Morning(), 13 * kHour, std::nullopt},
        {"an ideal of 60 s, no idle time, one working hour left: G + 60", Ideal(60), 5, 0, Morning(), 13 * kHour,
         5 + 60},
        {"the shift's end (f = 1) gives G", Ideal(60), 5, 0, Morning(), 14 * kHour, 5},
        {"no good part yet: G = 1 in the sum", Ideal(60), 0, 0, Morning(), 13 * kHour, 1 + 60},
        {"breaks are no working time", Ideal(60), 0, 0, with_break, 12 * kHour + 30 * kMinute, 1 + 60},
        {"two parts a cycle: G counts parts", Ideal(60, 2), 5, 0, Morning(), 13 * kHour, 10 + 120},
        {"cycle_rate: 360000 / primary seconds", rate, 0, 0, Morning(), 13 * kHour, 1 + 1200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MachineHistory h = History(c.standard, c.good, c.idle);
        EXPECT_EQ(EstimateAchievableParts(h, c.standard, c.position, c.now), c.expected);
    }
}

TEST(EstimateAchievableParts, NoGoodPartYetDividesTheIdleTimeByOne)
{
    // One cycle that the standard does not count as good (too short), then
    // 9 min of idle time: 10 min a part with the 60 s ideal; 6 h left.
    const CycleStandard standard = Ideal(600);
    const MachineHistory h = History(standard, 1, 9 * kMinute);
    ASSERT_EQ(h.CurrentCounts().good_parts, 0);
    // At 08:00: R = 6 h, a part takes 9 min + 10 min.
    EXPECT_EQ(EstimateAchievableParts(h, standard, Morning(), 8 * kHour), 1 + 6 * 60 / 19);

    // In mode cycle_count only the idle time makes a part take time: 30 min
    // after each of two cycles that the mode counts no good part for.
    CycleStandard counting;
    counting.SetCycleCountLimits(10, 10);
    const MachineHistory counted = History(counting, 2, 30 * kMinute);
    ASSERT_EQ(counted.CurrentCounts().good_parts, 0);
    EXPECT_EQ(EstimateAchievableParts(counted, counting, Morning(), 8 * kHour), 1 + 6 * 60 / 60);
}

TEST(EstimateAchievableParts, HugeMultiplierAndDaysOfIdleTimeStayDefined)
{
    const CycleStandard standard = Ideal(60, std::numeric_limits<std::int32_t>::max());
    MachineHistory h(0, HeadCommands{}, PartCountFlags{});
    h.AddCycleStandard(standard, 0);
    h.AddStatus(Production(kCycleOff), 0);
    ShiftPosition long_shift = Morning();
    long_shift.shift.start = 0;
    long_shift.shift.length = 4 * kTicksPerDay;
    // Three days of idle time, no good part: 6.4e21 ticks a part, far past
    // 64 bits; one day of working time left gives less than one more part.
    EXPECT_EQ(EstimateAchievableParts(h, standard, long_shift, 3 * kTicksPerDay), 1);

    // A multiplier of 0 (never stored by the readers) gives the good count.
    CycleStandard none = Ideal(60);
    none.multiplier = 0;
    EXPECT_EQ(EstimateAchievableParts(History(none, 2, kMinute), none, Morning(), 8 * kHour), 0 + 1);
}

TEST(EstimateAchievableParts, RegistryEntryUsesTheLiveHistoryAndStandardUnlessGiven)
{
    MachineRegistry registry;
    MachineEntry& entry = registry.GetMachine(MachineSpecifier(0, 1, 2));
    {
        LockedMachine locked(entry);
        locked.History() = History(Ideal(60), 5, 0);
    }
    EXPECT_EQ(EstimateAchievableParts(entry, Morning(), 13 * kHour), 65);
    const CycleStandard slower = Ideal(120);
    EXPECT_EQ(EstimateAchievableParts(entry, Morning(), 13 * kHour, &slower), 35);
    const MachineHistory other = History(Ideal(60), 1, 0);
    EXPECT_EQ(EstimateAchievableParts(entry, Morning(), 13 * kHour, nullptr, &other), 61);
}

struct BestCase {
    const char* name;
    CycleStandard standard;
    Shift shift;
    std::int32_t expected;
};

TEST(BestCaseParts, Cases)
{
    Shift eight_hours;
    eight_hours.start = 6 * kHour;
    eight_hours.length = 8 * kHour;
    Shift with_break = eight_hours;
    with_break.break_start[0] = 10 * kHour;
    with_break.break_length[0] = 2 * kHour;
    Shift longer_break = eight_hours;
    longer_break.break_start[0] = 5 * kHour;
    longer_break.break_length[0] = 20 * kHour;

    CycleStandard counting;
    counting.SetCycleCountLimits(10, 10);
    CycleStandard zero = Ideal(0);
    CycleStandard loading = Ideal(60, 2);
    loading.loading = 60 * kSecond;
    CycleStandard huge = Ideal(std::numeric_limits<std::int32_t>::max());
    CycleStandard rate;
    rate.SetLimits(CycleStandardType::CycleRate, 120000, 10);
    CycleStandard no_rate;
    no_rate.SetLimits(CycleStandardType::CycleRate, 0, 10);

    const BestCase cases[] = {
        {"ideal 60 s over 8 h", Ideal(60), eight_hours, 480},
        {"a break leaves 6 h", Ideal(60), with_break, 360},
        {"a break longer than the shift leaves nothing", Ideal(60), longer_break, 0},
        {"loading adds to the ideal; two parts a cycle", loading, eight_hours, 480},
        {"outside every shift: 0", Ideal(60), Shift{}, 0},
        {"cycle_count has none", counting, eight_hours, -1},
        {"an ideal of 0 has none", zero, eight_hours, -1},
        {"cycle_rate 1,200 an hour", rate, eight_hours, 9600},
        {"cycle_rate 0 has none", no_rate, eight_hours, -1},
        {"an ideal of 2^31 - 1 s", huge, eight_hours, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BestCaseParts(c.standard, c.shift), c.expected);
    }
}

}  // namespace
}  // namespace ovra
