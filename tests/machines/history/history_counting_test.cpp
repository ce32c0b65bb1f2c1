/*
 * Checks the counting queries of MachineHistory on short hand-written histories: parts per class,
 * runs of good cycles, parts of the running cycle and rates per minute. HistoryFromTimeline builds
 * most of them from status records, given as a second, status words and an optional count, and
 * from standards with the second they take effect. A cycle lasts from its record to a later one
 * that ends it, and the standard turns that length, or the rate of the counts, into short, good or
 * long parts. Some tests then alter the history's members directly to reach states the timeline
 * does not express.
 */
#include "machines/history/machine_history.h"

#include "foundation/clock.h"
#include "tests/machines/history_timeline.h"

#include <gtest/gtest.h>

#include <limits>

namespace ovra {
namespace {

using test::CountStandard;
using test::HistoryFromTimeline;
using test::MinMaxStandard;
using test::Sec;

constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

// A length in ticks, whereas Sec() gives a moment on the timeline. It is optional to match the
// minimum and maximum fields, which are absent when nothing was counted; the plain totals are
// compared with `*Secs(...)`.
std::optional<Ticks> Secs(std::int64_t s)
{
    return s * kTicksPerSecond;
}

// Short, good, long, rejected.
struct Parts {
    // Expected values are written as bare brace lists, so the order of these members is part of
    // every test table.
    std::int32_t short_parts, good, long_parts, rejected;
    friend bool operator==(const Parts&, const Parts&) = default;
};

// Lets GoogleTest print readable numbers on a failure instead of the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Parts& p)
{
    return out << "{" << p.short_parts << ", " << p.good << ", " << p.long_parts << ", " << p.rejected << "}";
}

Parts PartsOf(const CycleCounts& c)
{
    return {c.short_parts, c.good_parts, c.long_parts, c.rejected_parts};
}

// Two production cycles of 60 s and 30 s under a 50..70 s standard.
MachineHistory SixtyAndThirty(std::int32_t multiplier)
{
    // The cycles run from 10 to 70 and from 80 to 110, so the first is good and the second short,
    // and each is worth `multiplier` parts.
    return HistoryFromTimeline({{0, "idle"}, {10, "cycle"}, {70, "idle"}, {80, "cycle spindle"}, {110, "idle"}},
                               {{0, MinMaxStandard(50, 70, multiplier)}});
}

TEST(CountCycles, ClassifiesCompletedProductionCycles)
{
    const MachineHistory h = SixtyAndThirty(2);
    // Multiplier 2 makes the one good and the one short cycle count as two parts each. The times
    // below are per cycle and do not grow with it: 60 + 30 gives 90 s.
    const CycleCounts by_standard = h.CountCycles(0, 0, false);
    EXPECT_EQ(PartsOf(by_standard), (Parts{2, 2, 0, 0}));
    EXPECT_EQ(by_standard.all_min, Secs(30));
    EXPECT_EQ(by_standard.all_max, Secs(60));
    EXPECT_EQ(by_standard.good_min, Secs(60));
    EXPECT_EQ(by_standard.good_max, Secs(60));
    EXPECT_EQ(by_standard.good_time, *Secs(60));
    EXPECT_EQ(by_standard.all_time, *Secs(90));
    // With true as the last argument cycles are counted instead of parts, so the multiplier drops
    // out.
    EXPECT_EQ(PartsOf(h.CountCycles(0, 0, true)), (Parts{1, 1, 0, 0}));
}

TEST(CountCycles, Intervals)
{
    const MachineHistory h = SixtyAndThirty(1);
    const struct {
        const char* name;
        Ticks from, to;
        Parts expected;
    } cases[] = {
        {"whole history", 0, 0, {1, 1, 0, 0}},
        {"from a cycle's start", Sec(10), 0, {1, 1, 0, 0}},
        {"from inside the first cycle", Sec(11), 0, {1, 0, 0, 0}},
        {"to the second cycle's start", 0, Sec(80), {0, 1, 0, 0}},
        {"to the first cycle's start", 0, Sec(10), {0, 0, 0, 0}},
        {"empty interval", Sec(200), 0, {0, 0, 0, 0}},
    };
    // The cycle's start decides: `from` is inclusive and `to` exclusive. Sec(10) keeps the cycle
    // that starts at 10, Sec(11) loses it, and Sec(80) as the end leaves out the one that starts
    // at 80. A zero leaves that end open.
    for (const auto& c : cases)
        EXPECT_EQ(PartsOf(h.CountCycles(c.from, c.to, false)), c.expected) << c.name;
}

TEST(CountCycles, NothingToCount)
{
    const struct {
        const char* name;
        MachineHistory history;
    } cases[] = {
        {"empty history", MachineHistory()},
        {"a single record, even a cycle", HistoryFromTimeline({{0, "cycle"}})},
        {"the running cycle is still open", HistoryFromTimeline({{0, "idle"}, {10, "cycle"}})},
        {"cycles outside production", HistoryFromTimeline({{0, "setup cycle"}, {60, "alarm"}, {70, "loading"}, {80, "idle"}})},
    };
    for (const auto& c : cases) {
        const CycleCounts counts = c.history.CountCycles(0, 0, false);
        // Compares the whole result, so a cycle that does not count must leave no times, minimum
        // or maximum behind either.
        EXPECT_EQ(counts, CycleCounts()) << c.name;
    }
}

TEST(CountCycles, PartChangeDuringACycleAppliesToIt)
{
    // The 60 s cycle is long for part A (20..40 s) and good for B, which
    // arrives while it runs.
    const MachineHistory h = HistoryFromTimeline({{0, "cycle"}, {60, "idle"}},
                                                 {{0, MinMaxStandard(20, 40, 1, "A")}, {30, MinMaxStandard(50, 70, 3, "B")}});
    // B brings its multiplier along with its limits, so the single cycle yields three good parts.
    EXPECT_EQ(PartsOf(h.CountCycles(0, 0, false)), (Parts{0, 3, 0, 0}));
}

TEST(CountCycles, RejectedPartsComeOffTheGoodOnes)
{
    const struct {
        const char* name;
        std::int32_t rejected;
        Ticks from;
        Parts expected;
    } cases[] = {
        {"fewer rejected than good", 2, 0, {1, 2, 0, 2}},
        {"more rejected than good", 5, 0, {1, 0, 0, 5}},
        {"entry before the interval", 5, Sec(36), {0, 4, 0, 0}},
        {"entry inside the interval", 3, Sec(35), {0, 1, 0, 3}},
        {"negative report adds to good", -1, 0, {1, 5, 0, 0}},
    };
    // Before rejection the whole history has 1 short and 2 x 2 = 4 good parts. Rejecting 2 leaves
    // 2 good; rejecting 5 stops at 0 good while the rejected count stays 5. The entry lies at
    // second 35, so an interval from 36 misses both it and the short cycle. A report of -1 raises
    // good to 5 and shows 0 rejected.
    for (const auto& c : cases) {
        // A short 1-part cycle of part A, then two good 2-part cycles of B.
        const MachineHistory h = HistoryFromTimeline(
            {{0, "cycle"}, {30, "idle"}, {40, "cycle"}, {100, "idle"}, {110, "cycle"}, {170, "idle"}},
            {{0, MinMaxStandard(50, 70, 1, "A")}, {35, MinMaxStandard(50, 70, 2, "B"), c.rejected}});
        EXPECT_EQ(PartsOf(h.CountCycles(c.from, 0, false)), c.expected) << c.name;
    }
}

TEST(CountCycles, CountRecordsAreJudgedByTheirRate)
{
    // 12 counts over 6 minutes: 2 per minute.
    const struct {
        const char* name;
        CycleStandard standard;
        std::int32_t count;
        Parts expected;
    } cases[] = {
        {"on the rate", CountStandard(2, 0, 1), 12, {0, 12, 0, 0}},
        {"multiplier applies per count", CountStandard(2, 0, 3), 12, {0, 36, 0, 0}},
        {"below the rate", CountStandard(3, 0, 1), 12, {12, 0, 0, 0}},
        {"opened, nothing counted", CountStandard(2, 0, 1), 0, {0, 0, 0, 0}},
        {"count x multiplier saturates", CountStandard(2, 100, 2), kMax32, {0, 0, kMax32, 0}},
    };
    for (const auto& c : cases) {
        // The rate judges the record as a whole: at 2 per minute against a standard of 3, all 12
        // counts are short, not just the shortfall.
        const MachineHistory h = HistoryFromTimeline({{0, "cycle", c.count}, {360, "idle"}}, {{0, c.standard}});
        const CycleCounts counts = h.CountCycles(0, 0, false);
        EXPECT_EQ(PartsOf(counts), c.expected) << c.name;
        // The time is the record's length, whatever was counted in it, even for a count of 0.
        EXPECT_EQ(counts.all_time, *Secs(360)) << c.name;
    }
    // A count record of no length has rate 0.
    const MachineHistory zero = HistoryFromTimeline({{0, "cycle", 5}, {0, "idle"}}, {{0, CountStandard(0, 0)}});
    // The rate must come without a division by the zero length; 0 meets a standard of 0, so the 5
    // counts are good.
    EXPECT_EQ(zero.CountCycles(0, 0, false).good_parts, 5);
}

TEST(CountCycles, BadStandardsCountNoParts)
{
    MachineHistory h = SixtyAndThirty(1);
    // The standard is changed in place, so each step below judges the same two cycles again.
    h.standards[0].standard.multiplier = 0;
    CycleCounts counts = h.CountCycles(0, 0, false);
    EXPECT_EQ(PartsOf(counts), (Parts{0, 0, 0, 0}));
    EXPECT_EQ(counts.all_time, *Secs(90));  // the cycles still enter the statistics
    h.standards[0].standard.multiplier = -4;
    EXPECT_EQ(PartsOf(h.CountCycles(0, 0, false)), (Parts{0, 0, 0, 0}));
    h.standards[0].standard.multiplier = kMax32;
    // One cycle times the largest multiplier fits exactly, once in each of the two classes.
    EXPECT_EQ(PartsOf(h.CountCycles(0, 0, false)), (Parts{kMax32, kMax32, 0, 0}));

    h.standards[0].standard.type = static_cast<CycleStandardType>(9);  // unknown type
    counts = h.CountCycles(0, 0, true);
    // Only the time is checked here; how an unknown type sorts the cycles is left open.
    EXPECT_EQ(counts.all_time, *Secs(90));
}

TEST(CountCycles, DprintCycles)
{
    HeadCommands heads;
    heads.enabled_for_cycle_count = true;
    const struct {
        const char* name;
        bool off_only;
        MachineHistory history;
        Ticks to;
        Parts expected;
        std::optional<Ticks> all_max;
    } cases[] = {
        {"one cycle from the flag's rise to its fall", false,
         HistoryFromTimeline({{0, "idle"}, {10, "cycle dprint"}, {40, "cycle dprint spindle"}, {70, "idle"}}), 0,
         {0, 1, 0, 0}, Secs(60)},
        {"cycles without the flag are passed over", false,
         HistoryFromTimeline({{0, "idle"}, {10, "cycle"}, {70, "idle"}}), 0, {0, 0, 0, 0}, std::nullopt},
        {"off-only: a plain cycle opens, the flag's fall closes", true,
         HistoryFromTimeline({{0, "idle"}, {10, "cycle"}, {30, "cycle dprint"}, {70, "idle"}}), 0,
         {0, 1, 0, 0}, Secs(60)},
        {"a pending cycle closes past the end of the interval", false,
         HistoryFromTimeline({{0, "idle"}, {10, "cycle dprint"}, {40, "cycle dprint"}, {70, "idle"}, {80, "cycle dprint"}, {90, "idle"}}),
         Sec(20), {0, 1, 0, 0}, Secs(60)},
        {"a flag that never falls closes nothing", false,
         HistoryFromTimeline({{0, "idle"}, {10, "cycle dprint"}, {70, "idle dprint"}}), 0, {0, 0, 0, 0},
         std::nullopt},
    };
    for (const auto& c : cases) {
        // A copy, because the table is const and its histories carry neither the head settings nor
        // a standard yet.
        MachineHistory h = c.history;
        h.heads = heads;
        h.heads.off_only = c.off_only;
        h.standards.push_back({Sec(0), MinMaxStandard(50, 70), 0, 0});
        // In the first case the spindle change at 40 does not split the cycle, which lasts from 10
        // to 70. In the off-only case it opens at 10, before the flag rises at 30, and also ends
        // at 70. With the interval ending at 20, the cycle opened at 10 still runs to its close at
        // 70, while the one at 80 is left out.
        const CycleCounts counts = h.CountCycles(0, c.to, false);
        EXPECT_EQ(PartsOf(counts), c.expected) << c.name;
        EXPECT_EQ(counts.all_max, c.all_max) << c.name;
    }
}

TEST(CountCycles, TimesAtTheEndsOfTheRangeAndOutOfOrder)
{
    // Histories rebuilt from server data may carry any 64-bit times; the
    // queries saturate instead of overflowing.
    constexpr Ticks kMin = std::numeric_limits<Ticks>::min();
    constexpr Ticks kMaxT = std::numeric_limits<Ticks>::max();
    MachineHistory h;
    // Written straight into the list, as the times must stay out of order: the lowest, the
    // highest, 0, then the highest again.
    h.statuses = {{kMin, test::StatusOf("cycle"), -1, {}},
                  {kMaxT, test::StatusOf("cycle"), 5, {}},
                  {0, test::StatusOf("idle"), -1, {}},
                  {kMaxT, test::StatusOf("cycle"), 3, {}}};
    h.standards.push_back({kMin, MinMaxStandard(50, 70, 2), 0, 0});
    const CycleCounts counts = h.CountCycles(kMin, 0, false);
    EXPECT_EQ(counts.all_max, kMaxT);  // the span from the first to the second record, saturated
    // The second record starts at kMaxT and the third at 0, a difference of -kMaxT that still fits
    // the type.
    EXPECT_EQ(counts.all_min, -kMaxT);
    // The results of these calls are not looked at. They have to run without signed overflow,
    // which is undefined behaviour and which a build with a sanitizer reports.
    h.CountCycles(0, kMaxT, true);
    h.StatusDurations(kMaxT);
    h.StatusDurations(kMin);
    h.CountGoodCyclesInRun();
    h.CurrentStatusSince();
    h.LastCycleDuration(false);
    EXPECT_EQ(h.PreviousCycleRate(), 0);  // a negative interval has no rate
}

TEST(CurrentCounts, CarriedCountsOnlyWhileCountsRunFromThePeriodStart)
{
    MachineHistory h;
    h.AddStatus(test::StatusOf("idle"), Sec(0));
    h.AddCycleStandard(MinMaxStandard(50, 70, 1, "A"), Sec(0));
    // At 0 the carried counts are added to those found in the records.
    h.counts_since = 0;
    h.carried_counts.good_parts = 7;
    h.carried_counts.short_parts = -9;  // never below 0
    h.carried_counts.good_time = 999;   // durations are not carried
    h.AddStatus(test::StatusOf("cycle"), Sec(10));
    h.AddStatus(test::StatusOf("idle"), Sec(70));
    // The 60 s cycle is good and joins the 7 carried parts, giving 8, while the carried -9 short
    // parts end up as 0. The good time holds just this cycle's 60 s.
    CycleCounts now = h.CurrentCounts();
    EXPECT_EQ(PartsOf(now), (Parts{0, 8, 0, 0}));
    EXPECT_EQ(now.good_time, *Secs(60));

    // A part change restarts the counts: the carried ones drop out.
    ASSERT_TRUE(h.AddCycleStandard(MinMaxStandard(50, 70, 1, "B"), Sec(80)));
    // The good cycle of part A drops out too, since it ended before the change at 80.
    EXPECT_EQ(PartsOf(h.CurrentCounts()), (Parts{0, 0, 0, 0}));
}

TEST(CountGoodCyclesInRun, Runs)
{
    const CycleStandard band = MinMaxStandard(50, 70);
    const struct {
        const char* name;
        MachineHistory history;
        std::int32_t expected;
    } cases[] = {
        {"production cycles change the normalized status",
         HistoryFromTimeline({{0, "idle"}, {10, "cycle"}, {70, "idle"}, {80, "cycle"}, {140, "idle"}}, {{0, band}}),
         0},
        {"three good setup cycles",
         HistoryFromTimeline({{0, "idle"}, {5, "setup"}, {10, "setup cycle"}, {70, "setup"}, {80, "setup cycle"},
                              {140, "setup"}, {150, "setup cycle"}, {210, "setup"}},
                             {{0, band}}),
         3},
        {"a running cycle at the end",
         HistoryFromTimeline({{0, "setup"}, {10, "setup cycle"}, {70, "setup"}, {80, "setup cycle"}}, {{0, band}}),
         0},
        {"a short cycle ends the run",
         HistoryFromTimeline({{0, "setup"}, {10, "setup cycle"}, {20, "setup"}, {30, "setup cycle"}, {90, "setup"}},
                             {{0, band}}),
         1},
        {"standard in force before the cycle end",
         HistoryFromTimeline({{0, "setup"}, {10, "setup cycle"}, {40, "setup"}},
                             {{0, MinMaxStandard(20, 40)}, {40, band}}),
         1},
        {"no standard: every cycle is good",
         HistoryFromTimeline({{0, "setup"}, {10, "setup cycle"}, {11, "setup"}}), 1},
        {"single record", HistoryFromTimeline({{0, "setup cycle"}}), 0},
    };
    // The run is read from the newest cycle backwards: the short cycle from 10 to 20 ends it, but
    // the later good one still gives 1. A standard that arrives exactly at a cycle's end does not
    // judge it, so the 30 s cycle is good under 20..40 although 50..70 starts at 40.
    for (const auto& c : cases)
        EXPECT_EQ(c.history.CountGoodCyclesInRun(), c.expected) << c.name;
}

TEST(PartsInCurrentCycle, ByStandardType)
{
    const struct {
        const char* name;
        MachineHistory history;
        std::int32_t expected;
    } cases[] = {
        {"no cycle on", HistoryFromTimeline({{0, "cycle"}, {60, "idle"}}, {{0, MinMaxStandard(1, 2, 4)}}), 0},
        {"time standard: the multiplier", HistoryFromTimeline({{0, "idle"}, {10, "cycle"}}, {{0, MinMaxStandard(1, 2, 4)}}), 4},
        {"setup cycle counts too", HistoryFromTimeline({{0, "setup cycle"}}, {{0, MinMaxStandard(1, 2, 2)}}), 2},
        {"count standard: counts of the running cycle",
         HistoryFromTimeline({{0, "cycle", 7}, {10, "idle"}, {20, "cycle", 3}, {30, "cycle", 0}, {40, "cycle", 2}},
                             {{0, CountStandard(2, 0, 2)}}),
         (3 + 2) * 2},
        {"count standard: the walk reaches the first record",
         HistoryFromTimeline({{0, "cycle", 4}, {10, "cycle", 1}}, {{0, CountStandard(2, 0, 1)}}), 5},
        {"count standard: a count before the latest record",
         HistoryFromTimeline({{0, "idle"}, {10, "cycle", 3}, {20, "cycle", 0}}, {{0, CountStandard(2, 0, 2)}}), 6},
        {"count standard without counts", HistoryFromTimeline({{0, "idle"}, {10, "cycle"}}, {{0, CountStandard(2, 0, 3)}}),
         0},
        {"count standard: opened records with nothing counted",
         HistoryFromTimeline({{0, "cycle", 5}, {10, "idle"}, {20, "cycle", 0}, {30, "cycle", 0}},
                             {{0, CountStandard(2, 0, 3)}}),
         0},
        {"saturates", HistoryFromTimeline({{0, "cycle", kMax32}, {10, "cycle", kMax32}}, {{0, CountStandard(2, 0, 3)}}),
         kMax32},
        {"saturates before the multiplier", HistoryFromTimeline({{0, "cycle", kMax32}, {10, "cycle", kMax32}},
                                                                {{0, CountStandard(2, 0, kMax32)}}),
         kMax32},
    };
    for (const auto& c : cases) {
        // For count standards the counts are summed back to the last record without a cycle: 2 + 0
        // + 3 stops at the idle record at 20's predecessor, so the earlier 7 stays out, and the
        // multiplier 2 makes it 10. Both the sum and the product are capped at kMax32.
        EXPECT_EQ(c.history.PartsInCurrentCycle(), c.expected) << c.name;
        EXPECT_EQ(c.history.HasPartsInCurrentCycle(), c.expected != 0) << c.name;
    }

    MachineHistory before_only;
    // With no record, the status from before the history decides, and without a standard a running
    // cycle is worth one part.
    before_only.status_before = test::StatusOf("cycle");
    EXPECT_EQ(before_only.PartsInCurrentCycle(), 1);
    EXPECT_TRUE(before_only.HasPartsInCurrentCycle());
}

TEST(CycleRates, CountsPerMinuteOfTheLatestCountRecords)
{
    // Declared before the override that refers to it, so it is destroyed after it.
    ManualClock clock(Sec(100));
    ScopedClockOverride use_clock(clock);

    // 12 counts over 6 minutes, then 3 counts over 30 s running to now.
    const MachineHistory h =
        HistoryFromTimeline({{0, "idle"}, {10, "cycle", 12}, {370, "cycle", 3}, {400, "idle"}, {430, "cycle", 5}});
    // The last record is still open, so its length depends on the clock: from 430 to 450 is 20 s,
    // and 5 counts make 15 per minute.
    clock.Set(Sec(430 + 20));
    EXPECT_EQ(h.CurrentCycleRate(), 15);  // 5 over 20 s
    // The idle record between the two count records is passed over, and the older one with 12
    // counts plays no part.
    EXPECT_EQ(h.PreviousCycleRate(), 6);  // 3 over 30 s

    const struct {
        const char* name;
        MachineHistory history;
        std::int32_t current, previous;
    } cases[] = {
        {"12 over 6 minutes", HistoryFromTimeline({{0, "idle"}, {10, "cycle", 12}, {370, "idle"}}), 2, 0},
        {"the first record never counts", HistoryFromTimeline({{0, "cycle", 12}, {360, "idle"}}), 0, 0},
        {"no interval", HistoryFromTimeline({{0, "idle"}, {10, "cycle", 12}, {10, "idle"}}), 0, 0},
        {"empty", MachineHistory(), 0, 0},
        {"huge count over a tick", HistoryFromTimeline({{0, "idle"}, {10, "cycle", kMax32}, {11, "idle"}}), kMax32, 0},
    };
    for (const auto& c : cases) {
        // A closed record is measured to the next one, not to the clock: 12 counts from 10 to 370
        // give 2. The largest count within one second would be sixty times as much per minute, so
        // it is capped at kMax32.
        EXPECT_EQ(c.history.CurrentCycleRate(), c.current) << c.name;
        EXPECT_EQ(c.history.PreviousCycleRate(), c.previous) << c.name;
    }

    // The running record against a clock behind it: no rate, not a negative one.
    clock.Set(Sec(0));
    // The open record starts at 430, which makes its length -430 s at this time.
    EXPECT_EQ(h.CurrentCycleRate(), 0);
}

}  // namespace
}  // namespace ovra
