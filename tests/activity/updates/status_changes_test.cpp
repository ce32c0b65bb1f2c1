/*
 * Drives status and cycle changes against a real machine history and checks which records are
 * left. A test usually seeds records directly, sends timed requests through the fixture's helpers,
 * and compares the return code, the current status or the whole timeline. Requests do more than
 * append: they may be refused, move a start time back, or rewrite and remove earlier records.
 * Because of that, the order and the times of the calls within a test matter. The last test covers
 * the settled copy, which leaves out trailing records that could still change and must not touch
 * its source.
 */
#include "activity/updates/status_changes.h"
#include "foundation/clock.h"
#include "machines/config/monitoring_configuration.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <functional>

namespace ovra {
namespace {

constexpr Ticks kDay = 24 * 3600 * kTicksPerSecond;
// Monday 2026-01-05 00:00 UTC.
constexpr Ticks kMonday = 20458 * kDay;
// Gives a time on that Monday: At(9, 5, 20) is (9 * 60 + 5) * 60 + 20 = 32720 seconds after
// midnight.
constexpr Ticks At(int hours, int minutes, int seconds = 0)
{
    return kMonday + ((hours * 60 + minutes) * 60 + seconds) * kTicksPerSecond;
}
constexpr Ticks Seconds(int s) { return s * kTicksPerSecond; }

// The dprint mark is left at its default, so tests that need it set it on the result.
MachineStatus Status(StateId state, std::uint8_t cycle = kCycleOff, std::uint8_t locked = 0)
{
    MachineStatus status;
    status.state = state;
    status.cycle = cycle;
    status.locked = locked;
    return status;
}

const MachineStatus kIdle = Status(kProductionState);
const MachineStatus kRunning = Status(kProductionState, kCycleOn);
const MachineStatus kLockedIdle = Status(kProductionState, kCycleOff, 1);
const MachineStatus kSetup = Status(kSetupState);
// Both states have number 0 and differ only in their kind, so their definitions are looked up and
// changed separately.
const StateId kUserState{0, StateKind::Standard};
const StateId kTerminating{0, StateKind::Terminating};

// One machine on the real history and state table, with its clock held.
class StatusChanges : public ::testing::Test {
public:
    // Noon is the present for the settled-copy test, where the age of the last record decides
    // whether it is kept. The other tests pass their times explicitly.
    ManualClock clock{At(12, 0)};
    ScopedClockOverride clockOverride{clock};
    // Shift starts are given as times of day, so the zone is fixed to make them line up with At().
    test::ScopedTimeZone utc{"UTC0"};
    MonitoringConfiguration monitoring;
    MachineHistory history;
    std::uint8_t suppressed = 0;
    // Starts above zero so that a reset to 0 can be told from a counter nobody touched.
    std::uint32_t shortCycles = 5;
    std::uint32_t lockEvent = 0;

    // Built anew for each call from the fixture's fields. Tests read suppressed, shortCycles and
    // lockEvent back afterwards, so the context has to refer to them rather than hold copies.
    StatusChangeContext Machine() { return {history, monitoring, suppressed, shortCycles, lockEvent}; }

    std::uint32_t Change(const MachineStatus& status, Ticks time, bool force = false, std::string_view comment = {})
    {
        return ChangeStatus(Machine(), status, time, force, comment);
    }
    std::uint32_t On(Ticks time, bool dprint = false) { return StartCycle(Machine(), time, dprint); }
    std::uint32_t Off(Ticks time, bool dprint = false) { return EndCycle(Machine(), time, dprint); }

    // Writes straight to the history and so skips the rules under test, which allows any starting
    // timeline. A failed ASSERT leaves only this helper, not the test that called it.
    void Records(std::initializer_list<std::pair<Ticks, MachineStatus>> records)
    {
        for (const auto& [time, status] : records)
            ASSERT_TRUE(history.AddStatus(status, time));
    }

    // Comments are not part of the result, so tests that care about them look at the record
    // itself.
    std::vector<std::pair<Ticks, MachineStatus>> Recorded() const
    {
        std::vector<std::pair<Ticks, MachineStatus>> result;
        for (const auto& record : history.statuses)
            result.emplace_back(record.time, record.status);
        return result;
    }
};

using Timeline = std::vector<std::pair<Ticks, MachineStatus>>;

TEST_F(StatusChanges, SameStateIsUnchanged)
{
    Records({{At(8, 0), kSetup}});
    EXPECT_EQ(Change(kSetup, At(9, 0)), kStatusUnchanged);
    // An unchanged request leaves no trace, not even a newer time on the existing record.
    EXPECT_EQ(history.statuses.size(), 1u);
}

TEST_F(StatusChanges, DefinitionsRefuseUnlessForced)
{
    // Setup is ended by production and the terminating states only.
    Records({{At(8, 0), kSetup}});
    const MachineStatus user = Status(kUserState);
    EXPECT_EQ(Change(user, At(9, 0)), kStatusRefused);
    EXPECT_EQ(history.statuses.size(), 1u);
    EXPECT_EQ(Change(user, At(9, 0), true), kStatusChanged);
    EXPECT_EQ(history.CurrentStatus(), user);
}

TEST_F(StatusChanges, RunningCycleIsEndedOnlyByForcingStates)
{
    // The refusal comes from the running cycle: the same user state is accepted once its
    // definition carries the forcing flag, although the cycle is still running.
    Records({{At(8, 0), kIdle}, {At(9, 0), kRunning}});
    EXPECT_EQ(Change(Status(kUserState), At(9, 1)), kStatusRefused);

    // The definition is copied, given one more flag and stored back, so its other flags stay as
    // they were.
    StateDefinition forcing = monitoring.states.StandardState(0);
    forcing.flags |= StateDefinition::kForcing;
    monitoring.states.SetStandard(0, forcing);
    EXPECT_EQ(Change(Status(kUserState), At(9, 2)), kStatusChanged);
}

TEST_F(StatusChanges, LockingAndLockEvents)
{
    StateDefinition locking = monitoring.states.TerminatingState(0);
    locking.flags |= StateDefinition::kLocking;
    monitoring.states.SetTerminating(0, locking);

    EXPECT_EQ(Change(kLockedIdle, At(8, 0), true), kStatusChanged);
    EXPECT_EQ(history.CurrentStatus(), kLockedIdle);
    // The lock event is 1 after a change that locks the machine and 2 after one that unlocks it.
    EXPECT_EQ(lockEvent, 1);

    // Locked idle refuses plain production; forcing it unlocks.
    EXPECT_EQ(Change(kIdle, At(8, 30)), kStatusRefused);
    EXPECT_EQ(Change(kIdle, At(8, 30), true), kStatusChanged);
    EXPECT_EQ(lockEvent, 2);

    // The request itself is unlocked. The locking flag on the state's definition adds the lock,
    // which is why the recorded status has locked set to 1.
    EXPECT_EQ(Change(Status(kTerminating), At(9, 0)), kStatusChanged);
    EXPECT_EQ(history.CurrentStatus(), Status(kTerminating, kCycleOff, 1));
    EXPECT_EQ(lockEvent, 1);
}

TEST_F(StatusChanges, DprintKeptOnlyForProduction)
{
    Records({{At(8, 0), kIdle}});
    MachineStatus alarm = Status(kAlarmState);
    alarm.dprint = 1;
    EXPECT_EQ(Change(alarm, At(9, 0)), kStatusChanged);
    EXPECT_EQ(history.CurrentStatus().dprint, 0);
}

TEST_F(StatusChanges, SetupCreditTakesOverTheUserState)
{
    monitoring.setup_credit = true;
    Records({{At(8, 0), kIdle}, {At(10, 0), Status(kUserState)}});
    // The setup is requested at 10:30 but recorded from 10:00, because it replaces the user state
    // that began then. The 10:30 request time appears nowhere.
    EXPECT_EQ(Change(kSetup, At(10, 30), false, "tooling"), kStatusChanged);
    EXPECT_EQ(Recorded(), (Timeline{{At(8, 0), kIdle}, {At(10, 0), kSetup}}));
    EXPECT_EQ(history.statuses.back().comment, "tooling");

    // From production there is nothing to take over.
    history = MachineHistory();
    Records({{At(8, 0), kIdle}});
    EXPECT_EQ(Change(kSetup, At(10, 30)), kStatusChanged);
    EXPECT_EQ(Recorded(), (Timeline{{At(8, 0), kIdle}, {At(10, 30), kSetup}}));
}

TEST_F(StatusChanges, SetupCreditOnAnEmptyHistoryAppends)
{
    monitoring.setup_credit = true;
    // There is no earlier run to take over here, so the credit must fall back to a plain append
    // instead of reaching for a last record.
    EXPECT_EQ(Change(kSetup, At(10, 30), true), kStatusChanged);
    EXPECT_EQ(Recorded(), (Timeline{{At(10, 30), kSetup}}));
}

TEST_F(StatusChanges, StateFromLockedIdleTakesOverTheIdleTime)
{
    Records({{At(8, 0), kRunning}, {At(9, 0), kLockedIdle}});
    // The alarm ends up starting at 8:00, the start of the run before the idle, and neither 9:00
    // nor 9:30 survives in the timeline.
    EXPECT_EQ(Change(Status(kAlarmState), At(9, 30), false, "E42"), kStatusChanged);
    // The locked idle record goes and the run before it becomes the alarm.
    ASSERT_EQ(history.statuses.size(), 1u);
    EXPECT_EQ(history.statuses[0].time, At(8, 0));
    EXPECT_EQ(history.statuses[0].status.state, kAlarmState);
    EXPECT_EQ(history.statuses[0].comment, "E42");
}

TEST_F(StatusChanges, SetupRestartsPartCounting)
{
    Records({{At(8, 0), kIdle}});
    history.AddOperator("ann", At(9, 0));
    EXPECT_EQ(Change(kSetup, At(9, 30)), kStatusChanged);
    // Counting restarts at the setup's own time, not at the 9:00 operator entry.
    EXPECT_EQ(history.counts_since, At(9, 30));
    EXPECT_EQ(shortCycles, 0);

    shortCycles = 5;
    history.reset_part_count_on_setup = 0;
    // Production has to come in between, because a second setup right after the first would be
    // unchanged and would prove nothing about the flag. With the flag at 0, the 10:30 setup leaves
    // both the count start and the short-cycle counter alone.
    EXPECT_EQ(Change(kIdle, At(10, 0)), kStatusChanged);
    EXPECT_EQ(Change(kSetup, At(10, 30)), kStatusChanged);
    EXPECT_EQ(history.counts_since, At(9, 30));
    EXPECT_EQ(shortCycles, 5);
}

TEST_F(StatusChanges, ReplaceCurrentRunRewritesTheWholeRun)
{
    // The last two records differ only in the lock, so they count as one run of the same state.
    // The 8:00 run has another state and must stay.
    Records({{At(8, 0), kRunning}, {At(9, 0), Status(kUserState)}, {At(9, 10), Status(kUserState, kCycleOff, 1)}});
    ReplaceCurrentRun(history, Status(kAlarmState), "c");
    // The user-state run (9:00 and 9:10) became one alarm record.
    ASSERT_EQ(history.statuses.size(), 2u);
    EXPECT_EQ(history.statuses.back().time, At(9, 0));
    EXPECT_EQ(history.statuses.back().status.state, kAlarmState);
}

// --- cycles ---

TEST_F(StatusChanges, CycleOnAndOff)
{
    Records({{At(8, 0), kIdle}});
    EXPECT_EQ(On(At(9, 0)), kStatusChanged);
    // A repeated signal while the cycle is already running adds nothing.
    EXPECT_EQ(On(At(9, 0)), kStatusUnchanged);
    EXPECT_EQ(Off(At(9, 5)), kStatusChanged);
    EXPECT_EQ(Recorded(), (Timeline{{At(8, 0), kIdle}, {At(9, 0), kRunning}, {At(9, 5), kIdle}}));
}

TEST_F(StatusChanges, CycleFromNoMonitorIsProduction)
{
    // An empty history is no monitor.
    EXPECT_EQ(On(At(9, 0), true), kStatusChanged);
    // The mark passed with the signal is stored on the running record. After the cycle ends, the
    // status equals plain idle again.
    MachineStatus expected = kRunning;
    expected.dprint = 1;
    EXPECT_EQ(history.CurrentStatus(), expected);
    EXPECT_EQ(Off(At(9, 5), true), kStatusChanged);
    EXPECT_EQ(history.CurrentStatus(), kIdle);
}

TEST_F(StatusChanges, LockedIdleRefusesCycleSignals)
{
    Records({{At(8, 0), kLockedIdle}});
    EXPECT_EQ(On(At(9, 0)), kStatusRefused);
    // The end signal is refused as well, not just reported as unchanged, so the lock is checked
    // before asking whether a cycle is running.
    EXPECT_EQ(Off(At(9, 5)), kStatusRefused);
    EXPECT_EQ(history.statuses.size(), 1u);
}

TEST_F(StatusChanges, SuppressedCycleIsHeldBackUntilCycleOff)
{
    Records({{At(8, 0), kIdle}});
    // While this is set, a start signal is swallowed. The end signal that belongs to it records
    // nothing either but clears the flag, so the next start at 9:06 counts again.
    suppressed = 1;
    EXPECT_EQ(On(At(9, 0)), kStatusUnchanged);
    EXPECT_EQ(Off(At(9, 5)), kStatusUnchanged);
    EXPECT_EQ(suppressed, 0);
    EXPECT_EQ(On(At(9, 6)), kStatusChanged);
}

TEST_F(StatusChanges, ShortCycleOffGapIsMerged)
{
    monitoring.min_cycle_off = Seconds(30);
    Records({{At(8, 0), kIdle}, {At(9, 0), kRunning}, {At(9, 5), kIdle}});
    // The gap is 20 seconds, under the 30 allowed, so the idle record is removed and the 9:00
    // cycle simply carries on. The later gap of 31 seconds is kept, which gives four records.
    EXPECT_EQ(On(At(9, 5, 20)), kStatusChanged);
    EXPECT_EQ(Recorded(), (Timeline{{At(8, 0), kIdle}, {At(9, 0), kRunning}}));

    // A longer gap stays, and the new cycle starts at its signal.
    EXPECT_EQ(Off(At(9, 10)), kStatusChanged);
    EXPECT_EQ(On(At(9, 10, 31)), kStatusChanged);
    EXPECT_EQ(history.statuses.size(), 4u);
}

TEST_F(StatusChanges, ExtraCycleOnMovesTheStartBack)
{
    monitoring.extra_cycle_on = Seconds(10);
    Records({{At(8, 0), kIdle}});
    EXPECT_EQ(On(At(9, 0)), kStatusChanged);
    // The start is recorded at 8:59:50, ten seconds before the signal.
    EXPECT_EQ(history.statuses.back().time, At(9, 0) - Seconds(10));
    // Never before the record it follows.
    EXPECT_EQ(Off(At(9, 0, 5)), kStatusChanged);
    // Ten seconds back would be 9:00:02, before the idle record of 9:00:05, so the start is held
    // at 9:00:05 and the records stay in order.
    EXPECT_EQ(On(At(9, 0, 12)), kStatusChanged);
    EXPECT_EQ(history.statuses.back().time, At(9, 0, 5));
}

TEST_F(StatusChanges, WarmupAfterTheFirstShiftStart)
{
    monitoring.warmup = 15 * kTicksPerMinute;
    // Every weekday gets the same first shift, from 6:00 for eight hours, so the result does not
    // hang on which day the test date falls.
    for (auto& day : monitoring.department.schedule.days) {
        day[0].start = 6 * 3600 * kTicksPerSecond;
        day[0].length = 8 * 3600 * kTicksPerSecond;
    }
    // Warmup runs from 6:00 up to but not including 6:15. A start at 6:10 is recorded as idle, and
    // one at exactly 6:15 is a real cycle.
    EXPECT_EQ(On(At(6, 10)), kStatusChanged);
    EXPECT_EQ(history.CurrentStatus(), kIdle);
    EXPECT_EQ(On(At(6, 15)), kStatusChanged);
    EXPECT_EQ(history.CurrentStatus(), kRunning);
}

TEST_F(StatusChanges, IgnoredShortCycleBecomesIdle)
{
    CycleStandard standard;
    standard.ignore_below = 5;  // seconds
    Records({{At(8, 0), kIdle}});
    history.AddCycleStandard(standard, At(8, 0));
    EXPECT_EQ(On(At(9, 0)), kStatusChanged);
    EXPECT_EQ(Off(At(9, 0, 3)), kStatusChanged);
    // The cycle lasted 3 seconds, under the limit of 5. Its record turns into idle and merges with
    // the idle before it, so only the 8:00 record remains.
    EXPECT_EQ(Recorded(), (Timeline{{At(8, 0), kIdle}}));
}

TEST_F(StatusChanges, CycleEndsInLoadingWhenTheStandardHasLoadingTime)
{
    CycleStandard standard;
    // This field is in ticks, unlike the limits in the neighbouring tests, which are plain
    // seconds.
    standard.loading = Seconds(30);
    Records({{At(8, 0), kIdle}});
    history.AddCycleStandard(standard, At(8, 0));
    On(At(9, 0));
    EXPECT_EQ(Off(At(9, 5)), kStatusChanged);
    // The end signal leads to loading rather than idle, so the production state stays but the
    // cycle value differs.
    EXPECT_EQ(history.CurrentStatus(), Status(kProductionState, kCycleLoading));
}

TEST_F(StatusChanges, SetupEndsAfterEnoughGoodCycles)
{
    // Three good cycles are needed in a row, not in total. The loop already holds three good ones,
    // but the 30-second cycle resets the count, leaving two when it ends.
    monitoring.required_good_parts = 3;
    CycleStandard standard;
    standard.primary = 60;
    standard.secondary = 120;  // good: 60 to 120 s
    Records({{At(8, 0), kSetup}});
    history.AddCycleStandard(standard, At(8, 0));

    Ticks t = At(9, 0);
    const int durations[] = {90, 30, 90, 90};  // the short one breaks the run
    for (int seconds : durations) {
        EXPECT_EQ(On(t), kStatusChanged);
        // Starting a cycle during setup must not switch the machine to production. Only the end of
        // the last required cycle does that.
        EXPECT_EQ(history.CurrentStatus().state, kSetupState);
        EXPECT_EQ(Off(t + Seconds(seconds)), kStatusChanged);
        EXPECT_EQ(history.CurrentStatus().state, kSetupState);
        // A minute of idle separates the cycles.
        t += Seconds(seconds + 60);
    }
    // This is the third good cycle in a row, so its end signal also ends the setup.
    On(t);
    Off(t + Seconds(90));
    EXPECT_EQ(history.CurrentStatus(), kIdle);
}

TEST_F(StatusChanges, TimeGoingBackwardsNeverReordersRecords)
{
    Records({{At(9, 0), kIdle}});
    // Both signals are older than the last record and are still accepted. Only the order is
    // checked, so equal times are allowed.
    EXPECT_EQ(On(At(8, 0)), kStatusChanged);
    EXPECT_EQ(Off(At(7, 0)), kStatusChanged);
    for (std::size_t i = 1; i < history.statuses.size(); ++i)
        EXPECT_LE(history.statuses[i - 1].time, history.statuses[i].time);
}

TEST_F(StatusChanges, EmptyHistory)
{
    // An end signal on an empty history must not create an idle record, while a start signal does
    // create a running one.
    EXPECT_EQ(Off(At(9, 0)), kStatusUnchanged);  // no cycle was running
    EXPECT_TRUE(history.statuses.empty());
    EXPECT_EQ(On(At(9, 0)), kStatusChanged);
    EXPECT_EQ(history.CurrentStatus(), kRunning);
    EXPECT_EQ(SettledHistory(MachineHistory(), monitoring).statuses.size(), 0u);
}

// --- the settled copy ---

TEST_F(StatusChanges, SettledHistoryDropsWhatMayStillChange)
{
    CycleStandard withUpperLimit;
    // The limit is 600 seconds and the cycle in its case is one minute old at noon. It could still
    // grow past the limit, so the running record is left out.
    withUpperLimit.ignore_above = 600;
    const struct {
        const char* label;
        // Takes the fixture as an argument because it has to run after the reset at the top of
        // each round. An empty function means the default settings.
        std::function<void(StatusChanges&)> setUp;
        Timeline records;
        // Number of records expected in the copy. With a 30-second minimum, an idle that began at
        // 11:59:50 is 10 seconds old at noon and is dropped, leaving 2, while one from 11:30 is
        // kept, leaving 3.
        std::size_t kept;
    } cases[] = {
        {"final idle", {}, {{At(8, 0), kIdle}, {At(9, 0), kRunning}, {At(10, 0), kIdle}}, 3},
        {"locked idle", {}, {{At(8, 0), kIdle}, {At(9, 0), kLockedIdle}}, 1},
        {"setup credit on a user state", [](StatusChanges& f) { f.monitoring.setup_credit = true; },
         {{At(8, 0), kIdle}, {At(9, 0), Status(kUserState)}}, 1},
        {"running cycle ignored long", [&](StatusChanges& f) { f.history.AddCycleStandard(withUpperLimit, At(8, 0)); },
         {{At(8, 0), kIdle}, {At(11, 59), kRunning}}, 1},
        {"min cycle off after a cycle", [](StatusChanges& f) { f.monitoring.min_cycle_off = Seconds(30); },
         {{At(8, 0), kIdle}, {At(11, 0), kRunning}, {At(11, 59, 50), kIdle}}, 2},
        {"min cycle off long ago", [](StatusChanges& f) { f.monitoring.min_cycle_off = Seconds(30); },
         {{At(8, 0), kIdle}, {At(11, 0), kRunning}, {At(11, 30), kIdle}}, 3},
        {"cycle start disable", [](StatusChanges& f) {
             // With this source enabled, two of five records are kept. The final idle is 30
             // minutes old, well past the 5-minute timeout, so its age alone does not settle it.
             f.monitoring.sources.cycle_start_disable_enabled = 1;
             f.monitoring.cycle_start_disable_timeout = 5 * kTicksPerMinute;
         },
         {{At(8, 0), kIdle}, {At(11, 0), kRunning}, {At(11, 10), kIdle}, {At(11, 20), Status(kAlarmState)}, {At(11, 30), kIdle}}, 2},
    };
    for (const auto& c : cases) {
        // Both are reset before the case's own setup, since that setup may write to either one and
        // would otherwise leak into the next case.
        history = MachineHistory();
        monitoring = MonitoringConfiguration();
        if (c.setUp)
            c.setUp(*this);
        for (const auto& [time, status] : c.records)
            history.AddStatus(status, time);
        // A full copy taken beforehand, so that any change to the source shows up, not just a
        // different number of records.
        const MachineHistory before = history;
        const MachineHistory settled = SettledHistory(history, monitoring);
        EXPECT_EQ(settled.statuses.size(), c.kept) << c.label;
        EXPECT_EQ(history, before) << c.label;  // the machine's own history is untouched
    }
}

}  // namespace
}  // namespace ovra
