/*
 * Checks how a machine's history turns into cycle lines, a summary, limits and a list of part
 * numbers. ShiftBuilder writes status records and standards into a MachineHistory, and the tests
 * on histories pass it to ComputeCycleTimes or CollectCycleTimeChoices and compare the text and
 * numbers that come back. The last argument of ComputeCycleTimes decides what the two limits
 * before it mean: with true the standards may replace them, with false they are the band that
 * cycles are judged by. ParseCycleTimeText is tested apart, on typed text alone.
 */
#include "monitoring/detailed_graph/cycle_time_statistics.h"

#include "machines/history/machine_history.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovra {
namespace {

using Lines = std::vector<std::string>;

constexpr Ticks kSecond = kTicksPerSecond;
// 06:00:00 UTC on a day of 2024.
constexpr Ticks kT0 = 19723 * kTicksPerDay + 6 * kTicksPerHour;

// Gives a standard that judges by time, its limits in seconds. With the default multiplier of 1
// each cycle counts once.
CycleStandard MinMax(const std::string& part, std::int32_t lower, std::int32_t upper, std::int32_t multiplier = 1)
{
    CycleStandard standard;
    standard.part_number = part;
    standard.SetMinMaxLimits(lower, upper);
    standard.multiplier = multiplier;
    return standard;
}

// A history written record by record, as a shift file's replay leaves it.
class ShiftBuilder {
public:
    // `at` counts seconds from 06:00:00, for standards and records alike. The builder appends in
    // call order and does not sort, so the calls have to be made in time order to resemble a
    // replayed shift.
    ShiftBuilder& Standard(Ticks at, const CycleStandard& standard)
    {
        history_.standards.push_back({kT0 + at * kSecond, standard, 0, 0});
        return *this;
    }
    // A production record with the cycle on (count: kNoCount or a count).
    ShiftBuilder& On(Ticks at, std::int32_t count = StateRecord::kNoCount)
    {
        return Record(at, kProductionState, kCycleOn, count);
    }
    ShiftBuilder& Off(Ticks at) { return Record(at, kProductionState, kCycleOff, StateRecord::kNoCount); }
    ShiftBuilder& Alarm(Ticks at) { return Record(at, kAlarmState, kCycleOff, StateRecord::kNoCount); }
    const MachineHistory& History() const { return history_; }

private:
    // Records and standards go into separate lists, so only their times relate them. A standard
    // and a record may share a second, as in Standard(0, ...).On(0), and the standard then already
    // applies to that record.
    ShiftBuilder& Record(Ticks at, StateId state, std::uint8_t cycle, std::int32_t count)
    {
        StateRecord record;
        record.time = kT0 + at * kSecond;
        record.status.state = state;
        record.status.cycle = cycle;
        record.count = count;
        history_.statuses.push_back(record);
        return *this;
    }

    MachineHistory history_;
};

// The report prints clock times, so the zone is pinned for each test; in another zone 06:00:00
// would come out as a different hour.
class CycleTimeStatisticsTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"UTC0"};
};

TEST_F(CycleTimeStatisticsTest, TheSummaryOfOneShiftInTimeMode)
{
    // The cycles last 60, 120 and 30 s. Their sum, 210 s, divided by 3 gives the 70 s average, and
    // only the 60 s cycle lies within 50 to 100 s.
    ShiftBuilder shift;
    shift.Standard(0, MinMax("P-1", 50, 100))
        .On(0)
        .Off(60)      // 60 s: good
        .On(120)
        .Alarm(240)   // 120 s: long
        .On(300)
        .Off(330);    // 30 s: short
    // The starting limits are crossed, the largest int32 below and 0 above, so the first
    // standard's 50 and 100 replace both of them.
    const CycleTimeReport report = ComputeCycleTimes(shift.History(), std::nullopt, 2147483647, 0, true);
    EXPECT_EQ(report.details, (Lines{
                                  "ALL PART NUMBERS",
                                  "From 06:00:00 to 06:01:00 TOTAL cycle time: 1:00",
                                  "From 06:02:00 to 06:04:00 TOTAL cycle time: 2:00",
                                  "From 06:05:00 to 06:05:30 TOTAL cycle time: 0:30",
                              }));
    EXPECT_EQ(report.summary, (Lines{
                                  "Number of Total cycles: 3",
                                  "Average cycle time: 00:01:10",
                                  "Minimum cycle time: 00:00:30",
                                  "Maximum cycle time: 00:02:00",
                                  " ",
                                  "Number of 'Good' cycles: 1",
                                  "Average 'Good' cycle time: 00:01:00",
                              }));
    EXPECT_EQ(report.lower, 50);
    EXPECT_EQ(report.upper, 100);
    EXPECT_EQ(report.multiplier, 1);
    EXPECT_FALSE(report.rate_mode);

    // Limits of the user's own judge the same cycles: only the 30 s one is good.
    const CycleTimeReport tried = ComputeCycleTimes(shift.History(), std::nullopt, 0, 55, false);
    // Entries 0 to 3 of the summary hold the totals and entry 4 is a blank line, so the good
    // cycles are reported at 5 and 6.
    EXPECT_EQ(tried.summary.at(5), "Number of 'Good' cycles: 1");
    EXPECT_EQ(tried.summary.at(6), "Average 'Good' cycle time: 00:00:30");
    // With false as the last argument the limits come back as passed, although the history's
    // standard says 50 and 100.
    EXPECT_EQ(tried.lower, 0);
    EXPECT_EQ(tried.upper, 55);
}

TEST_F(CycleTimeStatisticsTest, WhatCountsAsACycle)
{
    // Each chain returns a reference to a temporary builder, and the table copies it before the
    // temporary is destroyed, so every case owns its history. In the first case 0 to 10 s has no
    // count and is dropped while 10 to 70 s counts; in the second, both 0 to 30 s and 30 to 90 s
    // count.
    const struct {
        const char* name;
        ShiftBuilder shift;
        std::optional<std::string> filter;
        std::size_t cycles;
    } cases[] = {
        {"a record with no count followed by another cycle-on record is no cycle",
         ShiftBuilder().Standard(0, MinMax("A", 0, 100)).On(0).On(10, 0).Off(70), std::nullopt, 1},
        {"a count record followed by a cycle-on record is one",
         ShiftBuilder().Standard(0, MinMax("A", 0, 100)).On(0, 0).On(30, 1).Off(90), std::nullopt, 2},
        {"the first record never closes a cycle", ShiftBuilder().Standard(0, MinMax("A", 0, 100)).On(0),
         std::nullopt, 0},
        {"records before the first standard are not counted",
         ShiftBuilder().On(0).Off(60).Standard(120, MinMax("A", 0, 100)).On(180).Off(240), std::nullopt, 1},
        {"... with a filter neither",
         ShiftBuilder().On(0).Off(60).Standard(120, MinMax("A", 0, 100)).On(180).Off(240), "A", 1},
        {"a filter counts while its part number is the latest",
         ShiftBuilder()
             .Standard(0, MinMax("A", 0, 100))
             .On(0)
             .Off(60)
             .Standard(100, MinMax("B", 0, 100))
             .On(100)
             .Off(190)
             .Standard(200, MinMax("A", 0, 100))
             .On(200)
             .Off(230),
         "A", 2},
        {"... byte for byte",
         ShiftBuilder().Standard(0, MinMax("A", 0, 100)).On(0).Off(60), "a", 0},
        {"no standard at all", ShiftBuilder().On(0).Off(60), std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CycleTimeReport report = ComputeCycleTimes(c.shift.History(), c.filter, 2147483647, 0, true);
        // The details start with a heading, the filter's text or the one for all parts, so there
        // is one line more than there are cycles, even when there are none.
        EXPECT_EQ(report.details.size(), c.cycles + 1);
        EXPECT_EQ(report.details.front(), c.filter.value_or("ALL PART NUMBERS"));
        // Without cycles the summary is empty rather than full of zeros, so front() may only be
        // called in the other branch.
        if (c.cycles == 0)
            EXPECT_TRUE(report.summary.empty());
        else
            EXPECT_EQ(report.summary.front(), "Number of Total cycles: " + std::to_string(c.cycles));
    }
    // Without a standard the limits stay as they were.
    const CycleTimeReport none = ComputeCycleTimes(ShiftBuilder().On(0).Off(60).History(), std::nullopt,
                                                   2147483647, 0, true);
    EXPECT_EQ(none.lower, 2147483647);
    EXPECT_EQ(none.upper, 0);
}

TEST_F(CycleTimeStatisticsTest, AMultiplierCountsEachCycleSoOftenAndDividesTheExtremes)
{
    // The cycles last 60 and 90 s. Each counts three times, which makes 6, and the average is 150
    // / 6 = 25 s. The extremes are divided as well: 60 / 3 = 20 s and 90 / 3 = 30 s.
    ShiftBuilder shift;
    shift.Standard(0, MinMax("P", 10, 100, 3)).On(0).Off(60).On(100).Off(190);
    const CycleTimeReport report = ComputeCycleTimes(shift.History(), std::nullopt, 2147483647, 0, true);
    EXPECT_EQ(report.summary, (Lines{
                                  "Number of Total cycles: 6",
                                  "Average cycle time: 00:00:25",
                                  "Minimum cycle time: 00:00:20",
                                  "Maximum cycle time: 00:00:30",
                                  " ",
                                  "Number of 'Good' cycles: 6",
                                  "Average 'Good' cycle time: 00:00:25",
                              }));
    EXPECT_EQ(report.multiplier, 3);
}

TEST_F(CycleTimeStatisticsTest, CycleCountStandardsJudgeACycleByItsRate)
{
    CycleStandard rate;
    rate.part_number = "R";
    rate.SetCycleCountLimits(5, 20);
    ShiftBuilder shift;
    // 10 counts in 2 minutes (5 a minute), then 3 in one minute.
    shift.Standard(0, rate).On(0, 10).Off(120).On(200, 3).Off(260);
    // Good between 4 and 6 cycles a minute: only the first, although neither
    // count lies in that band.
    const CycleTimeReport report = ComputeCycleTimes(shift.History(), std::nullopt, 4, 6, false);
    EXPECT_TRUE(report.rate_mode);
    EXPECT_EQ(report.details, (Lines{
                                  "ALL PART NUMBERS",
                                  "From 06:00:00 to 06:02:00 cycle rate: 5 cyc/min",
                                  "From 06:03:20 to 06:04:20 cycle rate: 3 cyc/min",
                              }));
    // The total adds up the counts, 10 + 3, not the two detail lines. The average is all counts
    // over all minutes, 13 / 3 = 4.33, and not the mean of the rates 5 and 3, which would be 4.
    // For the good cycle it is 10 / 2 = 5.
    EXPECT_EQ(report.summary, (Lines{
                                  "Number of Total cycles: 13",
                                  "Average cycle rate: 4.333333333333333",
                                  "Minimum cycle rate: 3 cycle/min",
                                  "Maximum cycle rate: 5 cycle/min",
                                  " ",
                                  "Number of 'Good' cycles: 10",
                                  "Average 'Good' cycle rate: 5",
                              }));
}

TEST_F(CycleTimeStatisticsTest, ThePartNumbersOfferedAndTheStartingLimits)
{
    ShiftBuilder shift;
    shift.Standard(0, MinMax("ABC", 30, 90)).Standard(10, MinMax("AB", 20, 60)).Standard(20, MinMax("abc", 40, 120));
    shift.Standard(30, MinMax("AB", 25, 50));
    // Names are listed in the order they first appear, and a name that differs only in case, such
    // as "abc" after "ABC", is not listed again, whereas the filter of ComputeCycleTimes does tell
    // case apart. The limits still span all standards: 20 comes from the first "AB" and 120 from
    // the unlisted "abc".
    const CycleTimeChoices choices = CollectCycleTimeChoices(shift.History());
    EXPECT_EQ(choices.part_numbers, (std::vector<std::u16string>{u"All part numbers", u"ABC", u"AB"}));
    EXPECT_EQ(choices.lower, 20);
    EXPECT_EQ(choices.upper, 120);

    // "AB" is the beginning of "ABC" but no duplicate of it, whichever of the two comes first.
    ShiftBuilder other_order;
    other_order.Standard(0, MinMax("AB", 20, 60)).Standard(10, MinMax("ABC", 30, 90));
    EXPECT_EQ(CollectCycleTimeChoices(other_order.History()).part_numbers,
              (std::vector<std::u16string>{u"All part numbers", u"AB", u"ABC"}));

    const CycleTimeChoices none = CollectCycleTimeChoices(MachineHistory());
    EXPECT_EQ(none.part_numbers.size(), 1u);
    EXPECT_EQ(none.lower, 2147483647);
    EXPECT_EQ(none.upper, 0);
}

TEST(ParseCycleTimeText, MinutesOrSeconds)
{
    // Reading stops at the first character that does not fit, so " 2x" is 2 minutes, and text
    // without a leading number gives 0. Fractions of a second are dropped, and a number too large
    // for an int32 is held at its maximum.
    const struct {
        bool minutes;
        std::u16string text;
        std::int32_t seconds;
    } cases[] = {
        {true, u"1.5", 90},   {false, u"90", 90},       {false, u"1.5", 1},     {true, u"1.1", 66},
        {true, u" 2x", 120},  {false, u" -5", -5},      {false, u"abc", 0},     {true, u"", 0},
        {true, u"1.5\u00e9", 90}, {false, std::u16string(1, char16_t(0xD800)), 0},
        {false, u"99999999999", 2147483647},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseCycleTimeText(c.minutes, c.text), c.seconds) << c.minutes;
}

}  // namespace
}  // namespace ovra
