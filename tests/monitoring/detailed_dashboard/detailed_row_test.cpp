/*
 * Checks the texts, colours and values of one row of the detailed table, and which override inputs
 * exist in a registry. The formatting and colour functions are tested first with plain numbers.
 * The row tests then write a machine's configuration and history directly, build the row for a
 * chosen instant, and compare its fields. Times are local times on one fixed day, so results don't
 * depend on when the tests run.
 */
#include "monitoring/detailed_dashboard/detailed_row.h"

#include "foundation/calendar.h"
#include "machines/history/history_statistics.h"
#include "machines/history/history_totals_cache.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/cells/cell_colors.h"
#include "monitoring/detailed_dashboard/oee_text.h"
#include "monitoring/detailed_dashboard/override_presence.h"
#include "remote/dashboard_settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace ovra {
namespace {

// The arguments follow the order of the printed text: utilization, availability, performance,
// quality.
OeeDisplaySettings Flags(bool u, bool a, bool p, bool q, std::int32_t places)
{
    OeeDisplaySettings settings;
    settings.show_utilization = u;
    settings.show_availability = a;
    settings.show_performance = p;
    settings.show_quality = q;
    settings.decimal_places = places;
    return settings;
}

TEST(OeeText, PartsInOrderWithTheirDecimalPlaces)
{
    // The summary's order is availability, performance, quality, utilization, unlike the text,
    // which starts with U. The OEE is the product of the first three, 0.5 x 0.9 x 1.0 = 0.45. It
    // is added as soon as one of those three is shown and still uses all of them, so performance
    // alone gives "P:90 OEE:45", while utilization alone gets no OEE.
    const ShiftSummary ratios{0.5, 0.9, 1.0, 0.4};
    const struct {
        OeeDisplaySettings settings;
        ShiftSummary ratios;
        std::u16string text;
    } cases[] = {
        {Flags(true, true, true, true, 1), ratios, u"U:40.0 A:50.0 P:90.0 Q:100.0 OEE:45.0"},
        {Flags(true, false, false, false, 1), ratios, u"U:40.0"},
        {Flags(false, false, true, false, 0), ratios, u"P:90 OEE:45"},
        {Flags(false, false, false, false, 0), ratios, u""},
        // Ratios above 1 are shown as they are.
        {Flags(false, true, false, false, 0), {1.5, 1, 1, 0}, u"A:150 OEE:150"},
        // Outside every shift.
        {Flags(true, true, true, true, 0), {}, u"U:0 A:0 P:0 Q:0 OEE:0"},
        // A negative setting writes whole percentages.
        {Flags(true, false, false, false, -3), ratios, u"U:40"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatOeeText(c.settings, c.ratios), c.text);
    }
    // 2^31 - 1 places: held to a few digits instead of a text of gigabytes.
    EXPECT_LT(FormatOeeText(Flags(true, false, false, false, INT_MAX), ratios).size(), 40u);
}

// A limit belongs to the better band: exactly 0.5 is already a warning and exactly 0.8 already
// good. There is no upper bound, so 1.7 stays good.
TEST(OeeText, ColourByTheTwoLimits)
{
    OeeDisplaySettings settings;  // limits 0.5 and 0.8
    EXPECT_EQ(OeeColor(settings, 0), settings.bad_color);
    EXPECT_EQ(OeeColor(settings, 0.49), settings.bad_color);
    EXPECT_EQ(OeeColor(settings, 0.5), settings.warning_color);
    EXPECT_EQ(OeeColor(settings, 0.79), settings.warning_color);
    EXPECT_EQ(OeeColor(settings, 0.8), settings.good_color);
    EXPECT_EQ(OeeColor(settings, 1.7), settings.good_color);
}

// Limits are in seconds. A negative ignore limit means none, which is why both default to -1, and
// 0 for both minimum and maximum means that there is no standard.
CycleStandard MinMax(std::int32_t minimum, std::int32_t maximum, std::int32_t below = -1, std::int32_t above = -1,
                     bool long_ok = false)
{
    CycleStandard standard;
    standard.type = CycleStandardType::MinMax;
    standard.primary = minimum;
    standard.secondary = maximum;
    standard.ignore_below = below;
    standard.ignore_above = above;
    standard.long_cycles_ok = long_ok ? 1 : 0;
    return standard;
}

TEST(LastCycleColour, BandsOfTheStandard)
{
    // In count mode the secondary value and the ignore limit are percentages of the primary: 20%
    // of 10 gives 10 - 2 to 10 + 2, and 50% of 10 gives 5. So 4 is ignored, 6 is slow and 11 is in
    // the band.
    CycleStandard count_mode;
    count_mode.type = CycleStandardType::CycleCount;
    count_mode.primary = 10;
    count_mode.secondary = 20;  // band 8..12 counts a minute
    count_mode.ignore_below = 50;  // below 5
    // With no primary value the ignore limit of 10 does not turn a value of 0 silver, whereas the
    // min/max case with the same limit does turn 5 silver.
    CycleStandard rate_no_primary;
    rate_no_primary.type = CycleStandardType::CycleRate;
    rate_no_primary.ignore_below = 10;

    // The ignore limits win over the band: 120 against 60..90 is orange, but silver once values
    // above 100 are ignored. Accepting long cycles turns that 120 green, yet 201 is still silver
    // past a limit of 200. Without a standard both 0 and 86400 are green, though the ignore limits
    // go on working.
    const struct {
        const char* what;
        CycleStandard standard;
        std::int64_t v;
        ColorRef colour;
    } cases[] = {
        {"below the band", MinMax(60, 90), 50, kCellYellow},
        {"in the band", MinMax(60, 90), 75, kCellGreen},
        {"band's top", MinMax(60, 90), 90, kCellGreen},
        {"above the band", MinMax(60, 90), 120, kCellOrange},
        {"above the ignore limit", MinMax(60, 90, -1, 100), 120, kCellSilver},
        {"below the ignore limit", MinMax(60, 90, 55), 50, kCellSilver},
        {"long cycles good", MinMax(60, 90, -1, 200, true), 120, kCellGreen},
        {"long cycles good, beyond", MinMax(60, 90, -1, 200, true), 201, kCellSilver},
        {"no standard, short", MinMax(0, 0), 0, kCellGreen},
        {"no standard, long", MinMax(0, 0), 86400, kCellGreen},
        {"no standard, ignored below", MinMax(0, 0, 10), 5, kCellSilver},
        {"no standard, ignored above", MinMax(0, 0, -1, 100), 101, kCellSilver},
        {"negative ignore limits", MinMax(60, 90, -7, -7), 1000, kCellOrange},
        {"count mode, below its share", count_mode, 4, kCellSilver},
        {"count mode, slow", count_mode, 6, kCellYellow},
        {"count mode, in band", count_mode, 11, kCellGreen},
        {"rate mode without primary", rate_no_primary, 0, kCellGreen},
        {"limits near 2^31", MinMax(INT_MAX, INT_MAX), INT_MAX, kCellGreen},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LastCycleColor(c.v, c.standard), c.colour) << c.what;
    }
}

MachineStatus Production(std::uint8_t cycle)
{
    MachineStatus status;
    status.state = ProductionStateId();
    status.cycle = cycle;
    return status;
}

class DetailedRowTest : public ::testing::Test {
protected:
    static Ticks At(int hour, int minute = 0, int second = 0)
    {
        // The hour is widened to 64 bits before the sum is scaled to ticks. At(8, 1, 40) is ((8 x
        // 60 + 1) x 60 + 40) = 28,900 s after local midnight.
        return FromLocalDateAndTime(CalendarDate(2024, 3, 5), ((hour * 60LL + minute) * 60 + second) * kTicksPerSecond);
    }

    // A machine on a day shift 6:00-14:00 with a history from 6:00.
    LockedMachine& Machine()
    {
        // Set up on the first call only; later calls return the same held machine. A test that
        // fills locked_ beforehand skips this set-up and so gets a machine without a shift plan.
        if (!locked_) {
            locked_.emplace(registry_.GetMachine({0, 0, 0}));
            locked_->RawConfiguration().name = "MILL 7";
            ShiftSchedule plan;
            for (auto& day : plan.days) {
                // A shift is a start and a length, so 6 h and 8 h end at 14:00. Every weekday gets
                // it, which frees the tests from the weekday of the chosen date.
                day[0] = Shift{6 * kTicksPerHour, 8 * kTicksPerHour, {}, {}};
            }
            locked_->RawConfiguration().monitoring.department.schedule = plan;
            // The whole history is replaced here, so entries must be added after the first call of
            // Machine().
            locked_->History() = MachineHistory(At(6), HeadCommands{}, PartCountFlags{});
        }
        return *locked_;
    }

    // A cache of its own each time: the tests write histories straight into
    // their series, which leaves the revision a kept cache would follow.
    DetailedRow Row(Ticks now)
    {
        HistoryTotalsCache totals;
        return BuildDetailedRow(Machine(), settings_, now, totals);
    }

    MachineRegistry registry_;
    // Declared after the registry so that it is destroyed first and lets go of the machine while
    // the registry still exists.
    std::optional<LockedMachine> locked_;
    DashboardSettings settings_;
};

TEST_F(DetailedRowTest, OutsideEveryShiftShiftZeroAndZerosInTheBadColour)
{
    // Filled here rather than by Machine(), so the machine has no schedule. The name's second line
    // is the shift number, hence 0.
    locked_.emplace(registry_.GetMachine({0, 1, 0}));
    locked_->RawConfiguration().name = "NO PLAN";
    const DetailedRow row = Row(At(9));
    EXPECT_EQ(row.name, u"NO PLAN\n0");
    EXPECT_EQ(row.oee_text, u"U:0 A:0 P:0 Q:0 OEE:0");
    EXPECT_EQ(row.oee_color, settings_.oee.bad_color);
    EXPECT_EQ(row.count, u"0");
    EXPECT_EQ(row.last_cycle_text, u"00:00:00");
}

TEST_F(DetailedRowTest, AMachineInItsShift)
{
    MachineHistory& history = Machine().History();
    // The cycle runs from 7:00:00 to 8:01:40, which is 3700 s or 01:01:40. That is above the
    // maximum of 90 s, with no ignore limit, so it is orange. At 9:00 the present status has
    // lasted 58 min 20 s.
    history.AddCycleStandard(MinMax(60, 90), At(6));
    history.AddStatus(Production(kCycleOn), At(7));
    history.AddStatus(Production(kCycleOff), At(8, 1, 40));  // 3700 s
    history.AddJobNumber("J-12", At(7));
    Machine().RawConfiguration().monitoring.spindle_override_input.SetMax(150);
    // The values stand in the order feed, spindle, rapid; the empty ones mean no reading.
    history.AddOverrides(OverrideValues{std::nullopt, 120, std::nullopt}, At(7));

    DetailedRow row = Row(At(9));
    EXPECT_EQ(row.name, u"MILL 7\n1");
    EXPECT_EQ(row.last_cycle_text, u"01:01:40");
    EXPECT_EQ(row.last_cycle_color, kCellOrange);
    EXPECT_EQ(row.elapsed, u"00:58:20");
    EXPECT_EQ(row.job, u"J-12");
    EXPECT_EQ(row.inputs.spindle.max, 150);
    EXPECT_EQ(row.overrides.spindle_override, 120);
    EXPECT_EQ(row.oee_color, OeeColor(settings_.oee, row.oee));

    // The part number alone, then with its operator on a second line.
    EXPECT_EQ(row.part, u"");
    CycleStandard named = MinMax(60, 90);
    named.part_number = "BRACKET-7";
    // Takes effect from 8:30, so the row for 9:00 shows this part number instead of the earlier
    // standard's empty one.
    history.AddCycleStandard(named, At(8, 30));
    EXPECT_EQ(Row(At(9)).part, u"BRACKET-7");
    history.AddOperator("Ann", At(8, 40));
    EXPECT_EQ(Row(At(9)).part, u"BRACKET-7\nAnn");
}

TEST_F(DetailedRowTest, UtilisationOnlyIsStillColouredByTheOee)
{
    MachineHistory& history = Machine().History();
    history.AddStatus(Production(kCycleOn), At(6));
    // Hiding the three factors removes the OEE from the text only; row.oee is still computed and
    // still picks the colour.
    settings_.oee = Flags(true, false, false, false, 0);
    const DetailedRow row = Row(At(7));
    EXPECT_EQ(row.oee_text.substr(0, 2), u"U:");
    EXPECT_EQ(row.oee_text.find(u"OEE"), std::u16string::npos);
    EXPECT_EQ(row.oee_color, OeeColor(settings_.oee, row.oee));
}

TEST_F(DetailedRowTest, ACycleLongerThanADayDashes)
{
    MachineHistory& history = Machine().History();
    history.AddStatus(Production(kCycleOn), At(7));
    // The cycle ends 25 h after its start, and the row is built an hour later, so that it counts
    // as the last finished cycle.
    history.AddStatus(Production(kCycleOff), At(7) + 25 * kTicksPerHour);
    EXPECT_EQ(Row(At(7) + 26 * kTicksPerHour).last_cycle_text, u"--:--:--");
}

TEST(OverridePresence, StopsAtTheFirstMachineWithTheInputOfServerZero)
{
    MachineRegistry registry;
    EXPECT_FALSE(AnyFeedOverrideInput(registry));
    {
        // This feed input lies on server 1 and must not count, so presence.feed stays false below.
        // Each lock sits in its own block and is gone before the registry is read.
        LockedMachine other_server(registry.GetMachine({1, 0, 0}));
        other_server.RawConfiguration().monitoring.feed_override_input.SetMax(120);
    }
    {
        // The only input on server 0 sits at a high group and channel, so a search that gave up
        // early would miss it.
        LockedMachine last(registry.GetMachine({0, 15, 7}));
        last.RawConfiguration().monitoring.spindle_override_input.SetMax(120);
    }
    const OverridePresence presence = ReadOverridePresence(registry);
    EXPECT_FALSE(presence.feed);
    EXPECT_TRUE(presence.spindle);
    EXPECT_FALSE(presence.rapid);
}

}  // namespace
}  // namespace ovra
