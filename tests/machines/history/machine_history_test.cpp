/*
 * Pins down how MachineHistory stores its time-ordered series and derives counts from them. The
 * tests start with empty and newly built histories, go on to the rules for appending statuses and
 * the other series, then to counting: restarts, added counts and what a new shift carries over.
 * After that they read back when the current status and the last cycle began, check copying, and
 * walk the series merged by time with HistoryCursor. Each test builds its own histories, mostly
 * from short timelines of second, status and optional count, so their order does not matter.
 */
#include "machines/history/machine_history.h"

#include "machines/history/history_cursor.h"
#include "machines/config/monitoring_configuration.h"
#include "tests/machines/history_timeline.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace ovra {
namespace {

using test::CountStandard;
using test::HistoryFromTimeline;
using test::MinMaxStandard;
using test::Sec;
using test::StatusOf;

// Returns the times in stored order, unsorted, so one comparison shows both a wrong number of
// records and a record out of order.
std::vector<Ticks> StatusTimes(const MachineHistory& h)
{
    std::vector<Ticks> times;
    for (const StateRecord& r : h.statuses)
        times.push_back(r.time);
    return times;
}

TEST(MachineHistory, DefaultsAndCurrentValuesOfAnEmptyHistory)
{
    const MachineHistory h;
    EXPECT_EQ(h.CurrentStatus(), NormalizedStatus(StatusOf("none")));  // no monitor, no flags
    EXPECT_EQ(h.CurrentCycleStandard(), CycleStandard());
    EXPECT_EQ(h.CurrentOverrides(), OverrideValues());
    EXPECT_EQ(h.CurrentComment(), "");
    EXPECT_EQ(h.CurrentOperator(), "");
    // With no records to read, the time getters answer 0 instead of failing, so a caller cannot
    // take 0 for a real record time.
    EXPECT_EQ(h.FirstTime(), 0);
    EXPECT_EQ(h.LastStatusTime(), 0);
    EXPECT_EQ(h.LastChangeTime(), 0);
    EXPECT_EQ(h.CurrentStatusSince(), 0);
    // The flags are held as numbers, not bools. By default a set-up or a part change restarts the
    // counts and the end of a shift does not.
    EXPECT_EQ(h.reset_part_count_at_shift_end, 0);
    EXPECT_EQ(h.reset_part_count_on_setup, 1);
    EXPECT_EQ(h.reset_part_count_on_part_change, 1);

    MachineHistory with_before;
    // With no status records, the current status comes from status_before, and "none" is the
    // answer when that was not set either.
    with_before.status_before = StatusOf("setup");
    EXPECT_EQ(with_before.CurrentStatus(), StatusOf("setup"));
}

TEST(MachineHistory, SettingsConstructorsStartAPeriod)
{
    HeadCommands heads;
    heads.on_command = "ON";
    heads.enabled_for_cycle_count = true;
    PartCountFlags flags;
    flags.reset_part_count_at_shift_end = true;
    flags.reset_part_count_on_setup = false;
    const MachineHistory h(Sec(0), heads, flags);
    // Unlike the default constructor, this one opens the period at once, with a "none" record at
    // the given time.
    ASSERT_EQ(h.statuses.size(), 1u);
    EXPECT_EQ(h.statuses[0].time, Sec(0));
    EXPECT_EQ(h.statuses[0].status, NormalizedStatus(StatusOf("none")));
    // A count of -1 marks a record that holds no count, which differs from 0, a count that is open
    // but still empty.
    EXPECT_EQ(h.statuses[0].count, -1);
    EXPECT_EQ(h.heads, heads);
    EXPECT_EQ(h.reset_part_count_at_shift_end, 1);
    EXPECT_EQ(h.reset_part_count_on_setup, 0);
    EXPECT_EQ(h.reset_part_count_on_part_change, 1);

    MonitoringConfiguration settings;
    settings.heads = heads;
    settings.part_count_flags = flags;
    // The two histories are built separately and still compare equal, so equality goes by content,
    // and both constructors must copy the same settings.
    EXPECT_EQ(MachineHistory(Sec(0), settings), h);
}

TEST(MachineHistory, AddStatusAppendsOnlyChanges)
{
    MachineHistory h;
    // The first status starts the period and overwrites its start record.
    EXPECT_TRUE(h.AddStatus(StatusOf("idle"), Sec(0), "first"));
    ASSERT_EQ(h.statuses.size(), 1u);
    EXPECT_EQ(h.statuses[0].status, StatusOf("idle"));
    EXPECT_EQ(h.CurrentComment(), "first");

    // An equal status adds no record, so the idle interval keeps its start at 0 and does not begin
    // again at 5.
    EXPECT_FALSE(h.AddStatus(StatusOf("idle"), Sec(5)));
    EXPECT_TRUE(h.AddStatus(StatusOf("idle spindle"), Sec(10)));  // spindle alone is a change
    // An earlier time is recorded at the last record's time.
    EXPECT_TRUE(h.AddStatus(StatusOf("cycle"), Sec(3)));
    EXPECT_EQ(StatusTimes(h), (std::vector<Ticks>{Sec(0), Sec(10), Sec(10)}));
    // Equal times append once the series has more than one record.
    EXPECT_TRUE(h.AddStatus(StatusOf("idle"), Sec(10)));
    // The records now lie at 0, 10, 10 and 10. Among equal times the one stored last is the
    // current one, so stored order matters as well as time.
    EXPECT_EQ(h.statuses.size(), 4u);
    EXPECT_EQ(h.CurrentStatus(), StatusOf("idle"));
}

TEST(MachineHistory, CommentsAreCutAtTheirFirstNul)
{
    using namespace std::string_literals;
    // The s suffix keeps the text after the NUL in the string. A plain literal would end there on
    // conversion, and the cut would go untested.
    EXPECT_EQ(DuplicateText("abc\0def"s), "abc");
    EXPECT_EQ(DuplicateText(""), "");
    MachineHistory h;
    h.AddStatus(StatusOf("alarm"), Sec(0), "door\0open"s);
    EXPECT_EQ(h.CurrentComment(), "door");
    // A text that begins with NUL becomes empty, and it still replaces the old comment "door"
    // instead of leaving it in place.
    h.ReplaceLastStatus(StatusOf("setup"), "\0hidden"s);
    EXPECT_EQ(h.CurrentComment(), "");
}

TEST(MachineHistory, CountStandardClearsSpindleAndOpensCountRecords)
{
    MachineHistory h;
    h.AddStatus(StatusOf("idle"), Sec(0));
    h.AddCycleStandard(CountStandard(10, 10), Sec(0));
    EXPECT_TRUE(h.AddStatus(StatusOf("cycle spindle"), Sec(10)));
    // The spindle part is removed before the status is stored, and the record opens at 0, ready
    // for AddCycleCount to add to.
    EXPECT_EQ(h.statuses.back().status, StatusOf("cycle"));
    EXPECT_EQ(h.statuses.back().count, 0);
    // The same report again is no change once stored without the spindle.
    EXPECT_FALSE(h.AddStatus(StatusOf("cycle spindle"), Sec(20)));
    EXPECT_TRUE(h.AddStatus(StatusOf("cycle dprint"), Sec(30)));
    EXPECT_EQ(h.statuses.back().count, -1);  // only plain production cycles count
    EXPECT_EQ(h.statuses.size(), 3u);
}

// The five series that follow the common append rule, driven alike.
struct SeriesCase {
    const char* name;
    std::function<bool(MachineHistory&, int, Ticks)> add;  // adds value number n
    std::function<std::size_t(const MachineHistory&)> size;
    // Reads the back of the series, so it may be called only after an add has stored something; on
    // an empty vector the behaviour is undefined.
    std::function<Ticks(const MachineHistory&)> last_time;
};

std::vector<SeriesCase> AppendRuleSeries()
{
    // The same n gives an equal text and another n a different one, which lets the test ask for a
    // repeat or a change by number. The lambdas below copy this helper because they outlive the
    // function; a reference to it would dangle.
    const auto text = [](int n) { return n == 0 ? std::string() : "T" + std::to_string(n); };
    return {
        {"standards", [](MachineHistory& h, int n, Ticks t) {
             return h.AddCycleStandard(MinMaxStandard(10, 20 + n, 1, "P" + std::to_string(n)), t); },
         [](const MachineHistory& h) { return h.standards.size(); },
         [](const MachineHistory& h) { return h.standards.back().time; }},
        {"overrides", [](MachineHistory& h, int n, Ticks t) {
             OverrideValues o;
             // One override is enough to make two values differ, since the append rule compares
             // the whole set.
             o.SetFeedOverride(100 + n);
             return h.AddOverrides(o, t); },
         [](const MachineHistory& h) { return h.overrides.size(); },
         [](const MachineHistory& h) { return h.overrides.back().time; }},
        {"operators", [text](MachineHistory& h, int n, Ticks t) { return h.AddOperator(text(n), t); },
         [](const MachineHistory& h) { return h.operators.size(); },
         [](const MachineHistory& h) { return h.operators.back().time; }},
        {"operation sequences", [text](MachineHistory& h, int n, Ticks t) { return h.AddOperationSequence(text(n), t); },
         [](const MachineHistory& h) { return h.operation_sequences.size(); },
         [](const MachineHistory& h) { return h.operation_sequences.back().time; }},
        {"job numbers", [text](MachineHistory& h, int n, Ticks t) { return h.AddJobNumber(text(n), t); },
         [](const MachineHistory& h) { return h.job_numbers.size(); },
         [](const MachineHistory& h) { return h.job_numbers.back().time; }},
    };
}

TEST(MachineHistory, CommonAppendRule)
{
    for (const SeriesCase& c : AppendRuleSeries()) {
        SCOPED_TRACE(c.name);
        MachineHistory loose;
        // Without status records the time is taken as given.
        EXPECT_TRUE(c.add(loose, 1, Sec(-50)));
        // Nothing is stored yet that the time could be compared with, so even a time before the
        // timeline's start is kept.
        EXPECT_EQ(c.last_time(loose), Sec(-50));
        EXPECT_FALSE(c.add(loose, 1, Sec(-40)));  // equal value
        // A new period restamps the kept entry.
        loose.AddStatus(StatusOf("idle"), Sec(0));
        EXPECT_EQ(c.last_time(loose), Sec(0));

        MachineHistory h = HistoryFromTimeline({{0, "idle"}});
        // Before the first status record: recorded at that record's time.
        EXPECT_TRUE(c.add(h, 2, Sec(-10)));
        // The -10 was raised to 0, so no entry lies before the period it belongs to.
        EXPECT_EQ(c.last_time(h), Sec(0));
        EXPECT_TRUE(c.add(h, 3, Sec(30)));
        // Earlier than the series' last entry: refused.
        EXPECT_FALSE(c.add(h, 4, Sec(20)));
        // The refused entry leaves no trace: the series holds value 2 at 0 and value 3 at 30.
        EXPECT_EQ(c.size(h), 2u);
        // The value refused at 20 is accepted at 30, so it was the time that failed. A time equal
        // to the last entry's is allowed.
        EXPECT_TRUE(c.add(h, 4, Sec(30)));
        // The only status lies at 0, so this 30 comes from the series under test: the last change
        // is taken across the series, not from statuses alone.
        EXPECT_EQ(h.LastChangeTime(), Sec(30));
    }
}

TEST(MachineHistory, FirstTextIsAppendedEvenWhenEmpty)
{
    MachineHistory h;
    // An empty history already reports "" as its operator, yet the first text is stored. From the
    // second on, an equal text is refused.
    EXPECT_TRUE(h.AddOperator("", Sec(0)));
    EXPECT_FALSE(h.AddOperator("", Sec(1)));
    EXPECT_TRUE(h.AddJobNumber("", Sec(0)));
    EXPECT_TRUE(h.AddOperationSequence("", Sec(0)));
    // A default standard or absent overrides equal the current ones already.
    EXPECT_FALSE(h.AddCycleStandard(CycleStandard(), Sec(0)));
    EXPECT_FALSE(h.AddOverrides(OverrideValues(), Sec(0)));
}

TEST(MachineHistory, PartChangeAndSetupRestartTheCounts)
{
    MachineHistory h;
    h.AddStatus(StatusOf("idle"), Sec(0));
    h.AddCycleStandard(MinMaxStandard(10, 20, 1, "A"), Sec(0));
    // A new operator must not restart the counts; if it did, the next check would read 40.
    h.AddOperator("ann", Sec(40));
    EXPECT_EQ(h.counts_since, Sec(0));  // the first part restarts from the start

    // Same part, new limits: no restart.
    h.AddCycleStandard(MinMaxStandard(10, 30, 1, "A"), Sec(50));
    EXPECT_EQ(h.counts_since, Sec(0));
    h.AddCycleStandard(MinMaxStandard(10, 30, 1, "B"), Sec(60));
    // A different part name restarts the counts at the time of the change, whereas new limits for
    // part A at 50 left them alone.
    EXPECT_EQ(h.counts_since, Sec(60));

    h.AddStatus(StatusOf("setup"), Sec(70));
    EXPECT_EQ(h.counts_since, Sec(70));
    h.AddStatus(StatusOf("setup cycle"), Sec(80));  // still setup: no new restart
    EXPECT_EQ(h.counts_since, Sec(70));

    // With both flags off, neither the first part at 10 nor the set-up at 20 restarts anything,
    // and counts_since keeps its initial 0, which means counting from the start of the period.
    MachineHistory no_reset;
    no_reset.reset_part_count_on_setup = 0;
    no_reset.reset_part_count_on_part_change = 0;
    no_reset.AddStatus(StatusOf("idle"), Sec(0));
    no_reset.AddCycleStandard(MinMaxStandard(10, 20, 1, "A"), Sec(10));
    no_reset.AddStatus(StatusOf("setup"), Sec(20));
    EXPECT_EQ(no_reset.counts_since, 0);
}

TEST(MachineHistory, AddCycleCount)
{
    MachineHistory h = HistoryFromTimeline({{0, "idle"}, {60, "cycle", 0}});
    h.AddCycleCount(-3, Sec(70), false);  // negative: ignored
    EXPECT_EQ(h.statuses.back().count, 0);
    h.AddCycleCount(4, Sec(30), false);  // before the current status began: ignored
    EXPECT_EQ(h.statuses.back().count, 0);
    h.AddCycleCount(4, Sec(70), false);
    h.AddCycleCount(5, Sec(75), false);
    // Counts given for the same interval add up: 4 + 5 = 9.
    EXPECT_EQ(h.statuses.back().count, 9);
    // 9 plus the largest value would overflow, which is undefined for signed integers, so the sum
    // has to stop at the limit.
    h.AddCycleCount(std::numeric_limits<std::int32_t>::max(), Sec(76), false);
    EXPECT_EQ(h.statuses.back().count, std::numeric_limits<std::int32_t>::max());  // saturated

    // Opening a new interval during a production cycle.
    h.AddCycleCount(1, Sec(80), true);
    // The count given with the call belongs to the interval that ends at 80, whose record is
    // already full. The record opened there has the same status and starts again from 0.
    ASSERT_EQ(h.statuses.size(), 3u);
    EXPECT_EQ(h.statuses.back().time, Sec(80));
    EXPECT_EQ(h.statuses.back().count, 0);
    EXPECT_EQ(h.statuses.back().status, StatusOf("cycle"));

    // A no-count record takes the count as it is; outside a cycle nothing opens.
    MachineHistory idle = HistoryFromTimeline({{0, "cycle"}, {60, "idle"}});
    idle.AddCycleCount(3, Sec(70), true);
    ASSERT_EQ(idle.statuses.size(), 2u);
    // The idle record held -1, so plain addition would give 2. The -1 is a marker and not a number
    // to add to.
    EXPECT_EQ(idle.statuses.back().count, 3);

    MachineHistory empty;
    // There is no record to take the count and no cycle to continue, so nothing is opened even
    // though the last argument asks for it.
    empty.AddCycleCount(3, Sec(0), true);
    EXPECT_TRUE(empty.statuses.empty());
}

TEST(MachineHistory, OpenedCountRecordNeverGoesBackInTime)
{
    // Records that differ only in spindle merge, so a count stamped before
    // the last record passes the time guard; the opened record still comes
    // last.
    MachineHistory h = HistoryFromTimeline({{0, "idle"}, {10, "cycle", 0}, {20, "cycle spindle", 0}});
    ASSERT_EQ(h.CurrentStatusSince(), Sec(10));
    // 15 is not before 10, where the current status began, so the count is taken, although it lies
    // before the last record at 20.
    h.AddCycleCount(2, Sec(15), true);
    EXPECT_EQ(h.statuses[2].count, 2);
    // The opened record is stamped 20 and not the 15 that was passed in, which keeps the times
    // from going backwards.
    EXPECT_EQ(StatusTimes(h), (std::vector<Ticks>{Sec(0), Sec(10), Sec(20), Sec(20)}));
}

TEST(MachineHistory, AddPartCounts)
{
    MachineHistory h;
    h.AddPartCounts(5, 1);  // no standard entry: nothing
    EXPECT_TRUE(h.standards.empty());
    h.AddCycleStandard(MinMaxStandard(1, 2, 1, "A"), Sec(0));
    h.AddCycleStandard(MinMaxStandard(1, 2, 1, "B"), Sec(10));
    // Counts go to the last standard entry, here part B, and the entry for part A stays at 0.
    h.AddPartCounts(5, -2);
    // The low 32 bits hold the rejected parts and the high 32 bits the extra count, read as
    // signed. Together with the call before, this gives 5 + 3 = 8 and -2 - 1 = -3.
    h.AddPartCounts(std::uint64_t{3} | (std::uint64_t{0xFFFFFFFFu} << 32));  // packed: 3, -1
    EXPECT_EQ(h.standards[0].rejected, 0);
    EXPECT_EQ(h.standards[1].rejected, 8);
    EXPECT_EQ(h.standards[1].extra_count, -3);
    // Both sums would leave the 32-bit range, one at each end, and each stops at its own limit.
    h.AddPartCounts(std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(h.standards[1].rejected, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(h.standards[1].extra_count, std::numeric_limits<std::int32_t>::min());
}

TEST(MachineHistory, DroppingAndReplacingStatuses)
{
    MachineHistory one = HistoryFromTimeline({{0, "idle"}});
    // The only record cannot be dropped, because the period would lose its start; the false tells
    // the caller that nothing changed.
    EXPECT_FALSE(one.DropLastStatus());
    EXPECT_EQ(one.statuses.size(), 1u);

    MachineHistory h = HistoryFromTimeline({{0, "idle"}, {10, "cycle"}, {20, "idle"}, {30, "alarm"}});
    EXPECT_TRUE(h.DropLastStatus());
    EXPECT_EQ(StatusTimes(h), (std::vector<Ticks>{Sec(0), Sec(10), Sec(20)}));
    // The limit is inclusive: the record at exactly 10 stays and the one at 20 goes.
    h.DropStatusesAfter(Sec(10));
    EXPECT_EQ(StatusTimes(h), (std::vector<Ticks>{Sec(0), Sec(10)}));
    h.DropStatusesAfter(Sec(-100));  // the first record always stays
    EXPECT_EQ(StatusTimes(h), (std::vector<Ticks>{Sec(0)}));

    MachineHistory r = HistoryFromTimeline({{0, "idle"}, {10, "cycle", 3}});
    // Marks the earlier record, so that the merge below shows whose comment survives.
    r.statuses[0].comment = "kept";
    r.ReplaceLastStatus(StatusOf("setup"), "why");
    EXPECT_EQ(r.statuses.back().status, StatusOf("setup"));
    // The count of 3 belonged to the replaced cycle and goes with it.
    EXPECT_EQ(r.statuses.back().count, -1);
    EXPECT_EQ(r.CurrentComment(), "why");
    // Taking the status of the record before merges the two.
    r.ReplaceLastStatus(StatusOf("idle"), "gone");
    ASSERT_EQ(r.statuses.size(), 1u);
    // The earlier record stays as it was, and the comment passed with the replacement is discarded
    // along with the merged record.
    EXPECT_EQ(r.CurrentComment(), "kept");

    MachineHistory empty;
    // Replacing needs a record to replace; on an empty history the call does not append one.
    empty.ReplaceLastStatus(StatusOf("idle"));
    EXPECT_TRUE(empty.statuses.empty());
}

TEST(MachineHistory, StartShiftKeepsOnlyTheCurrentValues)
{
    MachineHistory h = HistoryFromTimeline({{0, "idle"}, {10, "cycle"}, {70, "idle"}, {80, "alarm"}},
                                           {{0, MinMaxStandard(50, 70, 2, "A"), 1}});
    // The comment belongs to the old record. The one that opens the new shift takes over the alarm
    // status but starts without a comment.
    h.statuses[3].comment = "door";
    for (int i = 0; i < 3; ++i)
        h.AddOperator("op" + std::to_string(i), Sec(10 * i));
    h.carried_counts.good_parts = 4;
    h.carried_counts.rejected_parts = -10;  // sums are never below 0

    h.StartShift(Sec(3600));
    ASSERT_EQ(h.statuses.size(), 1u);
    EXPECT_EQ(h.statuses[0].time, Sec(3600));
    EXPECT_EQ(h.statuses[0].status, StatusOf("alarm"));
    EXPECT_EQ(h.statuses[0].comment, "");
    // The status before the current one, idle at 70, is saved here because its record is about to
    // be removed.
    EXPECT_EQ(h.status_before, StatusOf("idle"));
    ASSERT_EQ(h.operators.size(), 1u);
    EXPECT_EQ(h.operators[0].text, "op2");
    EXPECT_EQ(h.operators[0].time, Sec(3600));
    ASSERT_EQ(h.standards.size(), 1u);
    EXPECT_EQ(h.standards[0].time, Sec(3600));
    EXPECT_EQ(h.standards[0].rejected, 1);  // kept without the reset flag

    // One good 60 s cycle of 2 parts, one rejected, plus the carried 4.
    EXPECT_EQ(h.carried_counts.good_parts, 1 + 4);
    // One rejected part plus the carried -10 gives -9, which is raised to 0.
    EXPECT_EQ(h.carried_counts.rejected_parts, 0);
    EXPECT_EQ(h.carried_counts.good_time, 60 * kTicksPerSecond);
    EXPECT_EQ(h.counts_since, 0);

    // The next period: its rejected part is counted again from the kept entry.
    h.reset_part_count_at_shift_end = 1;
    h.StartShift(Sec(7200));
    // With the shift-end flag set, nothing moves on to the next period: the 5 good parts and the
    // good time carried so far are cleared too.
    EXPECT_EQ(h.carried_counts, CycleCounts());
    EXPECT_EQ(h.standards[0].rejected, 0);
    EXPECT_EQ(h.status_before, StatusOf("idle"));  // one record: unchanged
}

TEST(MachineHistory, StartShiftWithCountsRestartedMidPeriod)
{
    MachineHistory h = HistoryFromTimeline({{0, "cycle"}, {60, "idle"}, {100, "cycle"}, {160, "idle"}},
                                           {{0, MinMaxStandard(50, 70, 1, "A")}});
    h.carried_counts.good_parts = 10;
    // The restart at 90 lies between the two 60 second cycles. The one from 0 to 60 and the 10
    // carried parts came before it and no longer count, so the total is 1 and not 12.
    h.counts_since = Sec(90);
    h.StartShift(Sec(200));
    EXPECT_EQ(h.carried_counts.good_parts, 1);  // only the cycle after the restart; no carried counts
}

TEST(MachineHistory, StartShiftOnAnEmptyHistoryCarriesStatusBefore)
{
    MachineHistory h;
    h.status_before = StatusOf("setup");
    h.StartShift(Sec(0));
    // With no record to continue, the new shift opens with the status left in status_before.
    EXPECT_EQ(h.statuses.at(0).status, StatusOf("setup"));

    MachineHistory none;
    none.StartShift(Sec(0));
    EXPECT_EQ(none.statuses.at(0).status, NormalizedStatus(StatusOf("none")));
}

TEST(MachineHistory, CurrentStatusSince)
{
    // The answer is the start of the unbroken run that ends with the last record. When that run
    // reaches back to the first record, the last record's own time is given instead: alarms at 0,
    // 10 and 20 give 20, but with idle at 0 the alarms at 10 and 20 give 10.
    const struct {
        const char* name;
        MachineHistory history;
        Ticks expected;
    } cases[] = {
        {"one status in several records: the last record",
         HistoryFromTimeline({{0, "alarm"}, {10, "alarm"}, {20, "alarm"}}), Sec(20)},
        {"a single record", HistoryFromTimeline({{5, "idle"}}), Sec(5)},
        {"the last change", HistoryFromTimeline({{0, "idle"}, {10, "alarm"}, {20, "alarm"}}), Sec(10)},
        {"spindle does not split a run",
         HistoryFromTimeline({{0, "idle"}, {10, "cycle"}, {20, "cycle spindle"}, {30, "cycle"}}), Sec(10)},
        {"dprint does not split a run", HistoryFromTimeline({{0, "idle"}, {10, "cycle"}, {20, "cycle dprint"}}),
         Sec(10)},
        {"loading belongs to the idle after it",
         HistoryFromTimeline({{0, "cycle"}, {10, "loading"}, {20, "idle"}}), Sec(10)},
        {"loading after idle starts the run", HistoryFromTimeline({{0, "idle"}, {10, "loading"}, {20, "idle"}}),
         Sec(10)},
        {"locked idle is its own status", HistoryFromTimeline({{0, "idle"}, {10, "locked"}}), Sec(10)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.history.CurrentStatusSince(), c.expected) << c.name;
}

TEST(MachineHistory, LastCycleStartAndDuration)
{
    const MachineHistory h = HistoryFromTimeline(
        {{0, "idle"}, {10, "cycle"}, {70, "idle"}, {100, "setup cycle"}, {130, "setup"}, {140, "alarm"}});
    // With false a cycle during set-up counts, so the one at 100 is found. With true it is passed
    // over, and the search goes back to the cycle at 10.
    EXPECT_EQ(h.LastCycleStart(false), Sec(100));
    EXPECT_EQ(h.LastCycleStart(true), Sec(10));
    // A cycle ends at the next record: 130 - 100 = 30 seconds here, and 70 - 10 = 60 for the cycle
    // outside set-up.
    EXPECT_EQ(h.LastCycleDuration(false), 30 * kTicksPerSecond);
    EXPECT_EQ(h.LastCycleDuration(true), 60 * kTicksPerSecond);

    const MachineHistory running = HistoryFromTimeline({{0, "idle"}, {10, "cycle"}});
    EXPECT_EQ(running.LastCycleStart(true), Sec(10));
    // The cycle has no record after it, so its length is not known yet and 0 is returned.
    EXPECT_EQ(running.LastCycleDuration(true), 0);
    // The first record never starts a cycle.
    const MachineHistory first = HistoryFromTimeline({{0, "cycle"}, {10, "idle"}});
    EXPECT_FALSE(first.LastCycleStart(false).has_value());
    // The duration is 0 both for a running cycle and for no cycle at all; the missing start is
    // what tells the two apart.
    EXPECT_EQ(first.LastCycleDuration(false), 0);
}

TEST(MachineHistory, IsAValueType)
{
    MachineHistory h = HistoryFromTimeline({{0, "idle"}, {10, "alarm"}});
    h.statuses[1].comment = "jam";
    h.AddOperator("ann", Sec(0));
    h.heads.off_command = "OFF";
    MachineHistory copy = h;
    EXPECT_EQ(copy, h);
    // Changes to the copy, in a stored record and by an append, must not reach the original, so
    // the two may not share their series.
    copy.statuses[1].comment = "other";
    copy.AddOperator("bob", Sec(20));
    EXPECT_EQ(h.CurrentComment(), "jam");
    EXPECT_EQ(h.CurrentOperator(), "ann");
    const MachineHistory& self = h;
    // Assigning a history to itself must keep its records. An assignment that released the old
    // data before copying would lose them here.
    h = self;
    EXPECT_EQ(h.CurrentComment(), "jam");

    ClearStateRecords(h);
    // Clearing removes the status records alone; the operator entry stays.
    EXPECT_TRUE(h.statuses.empty());
    EXPECT_EQ(h.operators.size(), 1u);
}

TEST(HistoryCursor, WalksTheSeriesInTimeOrder)
{
    MachineHistory h = HistoryFromTimeline({{0, "idle"}, {20, "cycle"}}, {{10, MinMaxStandard(1, 2)}});
    // The entries are pushed straight into the vectors, past the Add methods, so their times reach
    // the cursor exactly as written, including the extreme one below.
    h.operators.push_back({Sec(0), "ann"});
    h.job_numbers.push_back({Sec(10), "J1"});
    h.overrides.push_back({Sec(30), {}});
    // This is also the time the cursor reports once it has ended, so the entry must still be
    // visited and not be mistaken for the end.
    h.operation_sequences.push_back({std::numeric_limits<Ticks>::max(), "late"});

    HistoryCursor cursor(h);
    // The cursor starts before the first entry, so Advance must be called once before there is an
    // index to use.
    EXPECT_EQ(cursor.CurrentIndex(), -1);
    // The index counts within the entry's own series, not over the whole walk, which is why the
    // second status has index 1 at the fifth step. At 10 the standard comes before the job number.
    const struct {
        HistorySeries kind;
        Ticks time;
        std::ptrdiff_t index;
    } expected[] = {
        {HistorySeries::Status, Sec(0), 0},  // a status before an operator of the same time
        {HistorySeries::Operator, Sec(0), 0},
        {HistorySeries::CycleStandard, Sec(10), 0},
        {HistorySeries::JobNumber, Sec(10), 0},
        {HistorySeries::Status, Sec(20), 1},
        {HistorySeries::Overrides, Sec(30), 0},
        {HistorySeries::OperationSequence, std::numeric_limits<Ticks>::max(), 0},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(cursor.Advance(), e.kind);
        EXPECT_EQ(cursor.time(), e.time);
        EXPECT_EQ(cursor.CurrentIndex(), e.index);
    }
    EXPECT_EQ(cursor.Advance(), HistorySeries::Ended);
    EXPECT_EQ(cursor.time(), std::numeric_limits<Ticks>::max());
    EXPECT_EQ(cursor.CurrentIndex(), -1);
    // Advancing past the end is allowed and keeps answering Ended.
    EXPECT_EQ(cursor.Advance(), HistorySeries::Ended);

    const MachineHistory empty;
    HistoryCursor none(empty);
    EXPECT_EQ(none.Advance(), HistorySeries::Ended);
}

TEST(CompareTime, Order)
{
    EXPECT_EQ(CompareTime(1, 1), 0);
    EXPECT_EQ(CompareTime(1, 2), -1);
    // The difference between these two does not fit in Ticks, so an order worked out by
    // subtraction would overflow; the values have to be compared directly.
    EXPECT_EQ(CompareTime(std::numeric_limits<Ticks>::max(), std::numeric_limits<Ticks>::min()), 1);
}

}  // namespace
}  // namespace ovra
