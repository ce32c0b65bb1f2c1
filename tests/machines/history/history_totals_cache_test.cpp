/*
 * Holds a HistoryTotalsCache to the answers of the MachineHistory it is asked about, for current
 * counts, status durations and summaries. The main test runs a list of changes in order on one
 * history and, after each, compares cache and history at many times, so a later step works on
 * whatever the earlier ones left. A second test sends two histories through one cache in turn. The
 * last one checks when a history's Revision changes, and that copies and move targets keep it.
 */
#include "machines/history/history_totals_cache.h"

#include "machines/config/monitoring_configuration.h"
#include "machines/history/machine_history.h"
#include "machines/production/shift_schedule.h"
#include "machines/states/machine_state_table.h"
#include "tests/machines/history_timeline.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ovra {
namespace {

using test::CountStandard;
using test::HistoryFromTimeline;
using test::MinMaxStandard;
using test::Sec;
using test::StatusOf;

// One fixed position serves every summary in the first test, so two answers can differ only
// through the history, the time asked and what the cache kept.
ShiftPosition EightHourShift()
{
    ShiftPosition p;
    p.day_start = test::kTimelineStart;
    p.shift_index = 0;
    p.shift.length = 8 * kTicksPerHour;
    return p;
}

// The times a window may ask at: before the history, at and between its
// records, and after the last one.
std::vector<Ticks> TimesAround(const MachineHistory& history)
{
    // These three do not depend on the records, so a history whose records were cleared is still
    // asked at real timeline times.
    std::vector<Ticks> times{Sec(-30), Sec(0), Sec(7)};
    for (const StateRecord& record : history.statuses) {
        // The record's own time and the tick after it are the two sides of the boundary where its
        // status takes over from the one before.
        times.push_back(record.time);
        times.push_back(record.time + 1);
    }
    const Ticks last = history.LastStatusTime();
    // The list is not sorted: last - 1 follows last + 1 from the loop, so the cache must also
    // answer for a time earlier than the one it was just asked about. The final time stands twice,
    // to compare a repeated question with nothing changed in between.
    times.insert(times.end(), {last - 1, last, last + kTicksPerSecond, last + kTicksPerHour, last + kTicksPerHour});
    return times;
}

// One cache follows one history through every kind of change a station
// makes, including writes that take no revision, and answers as the history
// does at every time; the cache is never told what changed.
TEST(HistoryTotalsCache, AnswersAsTheHistoryThroughEveryChange)
{
    MachineStateTable table;
    // This is a local copy, so the added flag reaches the summaries only because SetSetup hands it
    // back to the table.
    StateDefinition setup = table.Builtin(BuiltinState::Setup);
    setup.flags |= StateDefinition::kPlanned;
    table.SetSetup(setup);

    // This constructor leaves one "none" record at Sec(0). The first step adds its status at that
    // same time, which overwrites the record instead of appending a second one.
    MachineHistory h(Sec(0), HeadCommands{}, PartCountFlags{});
    // Adds the start and the end of a cycle as two records. A start earlier than the last record
    // would be stored at that record's time, so steps using this must pass later times.
    const auto cycle = [&](std::int64_t from, std::int64_t to) {
        h.AddStatus(StatusOf("cycle spindle"), Sec(from));
        h.AddStatus(StatusOf("idle"), Sec(to));
    };
    // The change captures the test's history by reference, so a step carries no state of its own
    // and means what it says only when run in its place in the list.
    struct Step {
        std::string name;
        std::function<void()> change;
    };
    const std::vector<Step> steps{
        {"first status", [&] { h.AddStatus(StatusOf("idle"), Sec(0)); }},
        {"a cycle", [&] { cycle(10, 40); }},
        {"a standard", [&] { h.AddCycleStandard(MinMaxStandard(20, 40, 2), Sec(45)); }},
        {"two cycles",
         [&] {
             // Under the 20 to 40 second standard added at 45, this cycle lasts 30 seconds and
             // fits, while the next lasts 1 second and is too short.
             cycle(50, 80);
             cycle(90, 91);
         }},
        {"rejected parts", [&] { h.AddPartCounts(1, 0); }},
        {"an override", [&] { h.AddOverrides(OverrideValues{90, 100, 50}, Sec(95)); }},
        {"an alarm", [&] { h.AddStatus(StatusOf("alarm"), Sec(100)); }},
        {"set-up restarts the counts", [&] { h.AddStatus(StatusOf("setup"), Sec(130)); }},
        {"counts_since written", [&] { h.counts_since = Sec(45); }},
        {"carried counts written", [&] { h.carried_counts.good_parts = 7; }},
        {"counts from the period start", [&] { h.counts_since = 0; }},
        {"a cycle after set-up", [&] { cycle(140, 170); }},
        {"heads written", [&] { h.heads.enabled_for_cycle_count = true; }},
        {"heads back", [&] { h.heads.enabled_for_cycle_count = false; }},
        {"last record dropped", [&] { h.DropLastStatus(); }},
        {"last record replaced", [&] { h.ReplaceLastStatus(StatusOf("feedhold")); }},
        {"replaced into the one before", [&] { h.ReplaceLastStatus(StatusOf("cycle spindle")); }},
        {"three dropped, the same two again",
         [&] {
             // The drops remove the records at 140, 130 and 100, leaving idle at 91 as the last.
             // The cycle then brings back the times 140 and 170 on a different past, so matching
             // end times alone do not show that the history is the same.
             for (int i = 0; i < 3; ++i)
                 h.DropLastStatus();
             cycle(140, 170);
         }},
        {"a change at an earlier time", [&] { h.AddStatus(StatusOf("alarm"), Sec(150)); }},
        {"records after a time dropped", [&] { h.DropStatusesAfter(Sec(100)); }},
        {"a count standard", [&] { h.AddCycleStandard(CountStandard(6, 10), Sec(200)); }},
        {"counted cycles",
         [&] {
             // The record at 210 opens with count 0 and takes the 3. Each counted call then opens
             // another record, so 240 takes the 2, 260 stays at 0 and idle follows at 270.
             h.AddStatus(StatusOf("cycle"), Sec(210));
             h.AddCycleCount(3, Sec(240), true);
             h.AddCycleCount(2, Sec(260), true);
             h.AddStatus(StatusOf("idle"), Sec(270));
         }},
        {"a new shift", [&] { h.StartShift(Sec(300)); }},
        {"a cycle in the new shift", [&] { cycle(310, 330); }},
        {"another history assigned",
         [&] { h = HistoryFromTimeline({{0, "idle"}, {5, "cycle"}, {35, "idle"}}, {{0, MinMaxStandard(20, 40)}}); }},
        {"records cleared", [&] { ClearStateRecords(h); }},
        {"a status after the clearing", [&] { h.AddStatus(StatusOf("cycle"), Sec(400)); }},
    };

    // One cache lives through all the steps. A fresh one per step would have nothing old to hold
    // on to, and the comparison would prove little.
    HistoryTotalsCache cache;
    const ShiftPosition position = EightHourShift();
    for (const Step& step : steps) {
        step.change();
        SCOPED_TRACE(step.name);
        EXPECT_EQ(cache.CurrentCounts(h), h.CurrentCounts());
        for (const Ticks t : TimesAround(h)) {
            SCOPED_TRACE(t - test::kTimelineStart);
            EXPECT_EQ(cache.StatusDurations(h, t), h.StatusDurations(t));
            EXPECT_EQ(cache.Summarize(h, t, position, table), h.Summarize(t, position, table));
        }
        // Asked again after the questions about past times, which must not disturb what the cache
        // answers for the present.
        EXPECT_EQ(cache.CurrentCounts(h), h.CurrentCounts());
    }
}

// Two histories through one cache in turn (a slot whose machine changed):
// each answer is the one of the history asked about.
TEST(HistoryTotalsCache, FollowsWhicheverHistoryItIsGiven)
{
    const MachineHistory a = HistoryFromTimeline({{0, "idle"}, {10, "cycle"}, {40, "idle"}});
    MachineHistory b = a;
    // At 100 the two now differ: the first history has been idle for 60 seconds since 40, the
    // second was idle for 10 and then in alarm for 50.
    b.AddStatus(StatusOf("alarm"), Sec(50));
    HistoryTotalsCache cache;
    // The second round returns to the first history after the second was asked, so the cache has
    // to switch in both directions.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(cache.StatusDurations(a, Sec(100)), a.StatusDurations(Sec(100)));
        EXPECT_EQ(cache.StatusDurations(b, Sec(100)), b.StatusDurations(Sec(100)));
    }
}

// Calls that are refused or repeat the current value must keep the revision, and calls that alter
// the history must give a new one. The base history ends with a cycle at 10 and overrides at 15,
// so an override at 12 comes too early and is refused, while changes at 20 are accepted.
TEST(MachineHistoryRevision, ChangesWithTheSeriesAndOnlyThen)
{
    MachineHistory h(Sec(0), HeadCommands{}, PartCountFlags{});
    h.AddStatus(StatusOf("idle"), Sec(0));
    h.AddCycleStandard(MinMaxStandard(20, 40), Sec(0));
    h.AddStatus(StatusOf("cycle"), Sec(10));
    h.AddOverrides(OverrideValues{80, 100, 50}, Sec(15));
    h.AddOperator("Ann", Sec(15));

    struct Case {
        const char* name;
        std::function<void(MachineHistory&)> change;
        bool changes;
    };
    const std::vector<Case> cases{
        {"the same status again", [](MachineHistory& m) { m.AddStatus(StatusOf("cycle"), Sec(20)); }, false},
        {"the same standard again", [](MachineHistory& m) { m.AddCycleStandard(MinMaxStandard(20, 40), Sec(20)); },
         false},
        {"the same operator again", [](MachineHistory& m) { m.AddOperator("Ann", Sec(20)); }, false},
        {"an override earlier than the last",
         [](MachineHistory& m) { m.AddOverrides(OverrideValues{70, 100, 50}, Sec(12)); }, false},
        {"a new status", [](MachineHistory& m) { m.AddStatus(StatusOf("idle"), Sec(20)); }, true},
        {"a new standard", [](MachineHistory& m) { m.AddCycleStandard(MinMaxStandard(30, 40), Sec(20)); }, true},
        {"an override", [](MachineHistory& m) { m.AddOverrides(OverrideValues{70, 100, 50}, Sec(20)); }, true},
        {"an operator", [](MachineHistory& m) { m.AddOperator("Bob", Sec(20)); }, true},
        {"an operation sequence", [](MachineHistory& m) { m.AddOperationSequence("OP 20", Sec(20)); }, true},
        {"a job number", [](MachineHistory& m) { m.AddJobNumber("J-1", Sec(20)); }, true},
        {"a cycle count", [](MachineHistory& m) { m.AddCycleCount(1, Sec(20), false); }, true},
        {"part counts", [](MachineHistory& m) { m.AddPartCounts(1, 0); }, true},
        {"carried counters", [](MachineHistory& m) { m.SetCarriedCounters(CarriedCounters{}); }, true},
        {"last record dropped", [](MachineHistory& m) { m.DropLastStatus(); }, true},
        {"records after a time dropped", [](MachineHistory& m) { m.DropStatusesAfter(Sec(5)); }, true},
        {"nothing after the time", [](MachineHistory& m) { m.DropStatusesAfter(Sec(60)); }, false},
        {"last record replaced", [](MachineHistory& m) { m.ReplaceLastStatus(StatusOf("alarm")); }, true},
        {"a new shift", [](MachineHistory& m) { m.StartShift(Sec(60)); }, true},
        {"records cleared", [](MachineHistory& m) { ClearStateRecords(m); }, true},
        {"reused as another", [](MachineHistory& m) { m.ReuseAs(MachineHistory(Sec(0), HeadCommands{}, PartCountFlags{})); },
         true},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so changes do not add up and h stays the fixed value
        // to compare with.
        MachineHistory copy = h;
        EXPECT_EQ(copy.Revision(), h.Revision()) << "a copy holds the same series";
        c.change(copy);
        EXPECT_EQ(copy.Revision() != h.Revision(), c.changes) << c.name;
    }

    MachineHistory moved_from = h;
    const MachineHistory moved_to = std::move(moved_from);
    EXPECT_EQ(moved_to.Revision(), h.Revision());
    // The moved-from history is read on purpose: if it kept the old revision, its emptied series
    // would pass for the full one.
    EXPECT_NE(moved_from.Revision(), h.Revision()) << "a moved-from history holds other series";
    // Two empty histories have equal content yet different revisions. Equal revisions therefore
    // mean the same series, but different ones do not prove different content.
    EXPECT_NE(MachineHistory().Revision(), MachineHistory().Revision());
    EXPECT_NE(h.Revision(), 0u);
}

}  // namespace
}  // namespace ovra
