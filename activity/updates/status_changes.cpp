/*
 * Turns requested states and cycle signals into status records of a machine's history. StartCycle
 * and EndCycle work out the new status, drop or rewrite recent records when a pause or cycle was
 * too short, and then call ChangeStatus with `force`; that skips its refusals, so they test for
 * locked idle themselves. ChangeStatus appends the record or lets it take over the current run,
 * then updates the part count start and the lock event. SettledHistory works on a copy and peels
 * off the latest records that such rules could still alter.
 */
#include "activity/updates/status_changes.h"

#include "foundation/clock.h"
#include "machines/config/monitoring_configuration.h"
#include "machines/states/state_definition.h"

#include <limits>
#include <optional>

namespace ovra {

namespace {

constexpr bool HasNoState(StateKind kind)
{
    return kind == StateKind::None || kind == StateKind::NoMonitor;
}

// A status of kind none or no-monitor that is given a cycle or a lock is a
// running production machine.
void NoStateToProduction(MachineStatus& status)
{
    if (HasNoState(status.state.kind))
        status.state = kProductionState;
}

bool SameState(const MachineStatus& a, const MachineStatus& b)
{
    return a.state == b.state;
}

// The machine stays in its state until enough good cycles were made.
bool HoldsForGoodCycles(const MonitoringConfiguration& monitoring, const StateDefinition& current, StateKind newKind)
{
    // With cycle_count_setup_only the hold applies only when `newKind` is Setup; callers pass the
    // kind of the status they are building.
    return monitoring.required_good_parts != 0 && (current.flags & StateDefinition::kNoGoodCycleCountRequired) == 0 &&
           !(monitoring.cycle_count_setup_only && newKind != StateKind::Setup);
}

// The time of the last cycle end: the latest production record without the
// cycle that follows a record with the cycle on.
std::optional<Ticks> LastCycleEnd(const MachineHistory& history)
{
    const auto& records = history.statuses;
    // The index runs from the last record down to 1, so `i - 1` is valid and a history of fewer
    // than two records skips the loop.
    for (std::size_t i = records.size(); i-- > 1;) {
        if (records[i].status.cycle != kCycleOn && records[i - 1].status.cycle == kCycleOn &&
            records[i].status.state.kind == StateKind::Production)
            return records[i].time;
    }
    return std::nullopt;
}

bool IsProductionWithoutCycle(const MachineStatus& status)
{
    return status.state.kind == StateKind::Production && status.cycle != kCycleOn;
}

}  // namespace

void ReplaceCurrentRun(MachineHistory& history, const MachineStatus& status, std::string_view comment)
{
    history.DropStatusesAfter(history.CurrentStatusSince());
    // Read after the drop, so the cycle, spindle and dprint carried over come from the record that
    // remains, not from the one that was current before.
    const MachineStatus latest = history.CurrentStatus();
    MachineStatus replaced;
    replaced.state = status.state;
    replaced.locked = status.locked;
    if (!HasNoState(status.state.kind)) {
        replaced.cycle = latest.cycle;
        replaced.spindle = latest.spindle;
    }
    replaced.dprint = status.state.kind == StateKind::Production ? latest.dprint : 0;
    if (status.locked && HasNoState(status.state.kind))
        replaced.state = kProductionState;
    history.ReplaceLastStatus(replaced, comment);
}

std::uint32_t ChangeStatus(const StatusChangeContext& machine, MachineStatus status, Ticks time, bool force,
                           std::string_view comment)
{
    MachineHistory& history = machine.history;
    const MachineStateTable& table = machine.monitoring.states;
    const MachineStatus current = history.CurrentStatus();
    const StateDefinition& currentDefinition = table.DefinitionFor(current);
    const StateDefinition& newDefinition = table.DefinitionFor(status);

    // Cleared before the comparison, so outside production a difference in dprint alone counts as
    // unchanged.
    if (status.state.kind != StateKind::Production)
        status.dprint = 0;
    if (status == current)
        return kStatusUnchanged;

    // Without `force`, the current state must allow the new one, a running production cycle gives
    // way only to a forcing state, and locked idle does not go straight to production.
    if (!force) {
        if (!currentDefinition.IsTerminatedBy(status.state))
            return kStatusRefused;
        if (current.state.kind == StateKind::Production && current.cycle == kCycleOn &&
            (newDefinition.flags & StateDefinition::kForcing) == 0)
            return kStatusRefused;
        if (IsLockedIdle(current) && status.state.kind == StateKind::Production)
            return kStatusRefused;
    }

    if (newDefinition.flags & StateDefinition::kLocking) {
        status.locked = 1;
        NoStateToProduction(status);
    }

    // A rewrite needs a record to rewrite; an empty history gets the status
    // appended instead.
    const bool hasRecords = !history.statuses.empty();
    bool replaced = false;
    // Example: a non-production run began at 100 and setup arrives at 160; with setup_credit the
    // run becomes setup from 100. A setup dated before the run began is not allowed to take it
    // over.
    if (hasRecords && machine.monitoring.setup_credit && status.state.kind == StateKind::Setup &&
        current.state.kind != StateKind::Production && NormalizedStatus(current) != MachineStatus{kSetupState} &&
        history.CurrentStatusSince() <= time) {
        // Setup takes over the time of the non-production state before it.
        ReplaceCurrentRun(history, status, comment);
        // Keeps the branch below from appending a second record for the same change.
        replaced = true;
    }

    if (hasRecords && IsLockedIdle(current) && status.state.kind >= StateKind::Unmatched &&
        history.CurrentStatusSince() <= time) {
        // A state entered from locked idle takes over the idle time.
        history.DropLastStatus();
        ReplaceCurrentRun(history, status, comment);
    } else if (!replaced && !history.AddStatus(status, time, comment)) {
        // Leaves before the part count and lock event are touched, since the history took no new
        // record.
        return kStatusUnchanged;
    }

    // The history keeps the machine's part-count flags; its own setup rule
    // and this one agree on when counting restarts.
    if (!SameState(status, current) && status.state.kind == StateKind::Setup &&
        history.reset_part_count_on_setup != 0) {
        // Taken from the history rather than from `time`, because the setup may have taken over an
        // earlier start.
        history.counts_since = history.LastChangeTime();
        machine.shortCycleCount = 0;
    }

    // Compared with the status read on entry; lockEvent keeps its value when the lock did not
    // change.
    if (!current.locked && status.locked)
        machine.lockEvent = 1;
    else if (current.locked && !status.locked)
        machine.lockEvent = 2;
    return kStatusChanged;
}

std::uint32_t StartCycle(const StatusChangeContext& machine, Ticks time, bool fromDprint)
{
    const MonitoringConfiguration& monitoring = machine.monitoring;
    MachineHistory& history = machine.history;
    const MachineStatus current = history.CurrentStatus();
    const StateDefinition& currentDefinition = monitoring.states.DefinitionFor(current);
    const ShiftPosition shift = monitoring.department.schedule.ShiftAt(time);

    MachineStatus status = current;
    // While cycleSuppressed is set, `status` stays equal to `current` and the start ends as
    // unchanged. EndCycle clears the flag unless it refuses the signal.
    if (!machine.cycleSuppressed) {
        status.cycle = kCycleOn;
        NoStateToProduction(status);
        if (fromDprint || monitoring.heads.off_only)
            status.dprint = 1;
    }
    if (status == current)
        return kStatusUnchanged;
    if (IsLockedIdle(current))
        return kStatusRefused;

    // A state that production may not end, or that is held for good cycles, stays as it is and the
    // cycle runs inside it.
    if (currentDefinition.IsTerminatedBy(kProductionState) &&
        !HoldsForGoodCycles(monitoring, currentDefinition, status.state.kind)) {
        status.state = kProductionState;
        status.locked = 0;
    }

    // Early in the first shift a cycle is recorded as off. With a shift start at 1200 and a warmup
    // of 300, a start at 1400 is off, but one at 1500 counts because 300 is not below 300.
    if (monitoring.warmup != 0 && shift.shift_index == 0 &&
        time - (shift.day_start + shift.shift.start) < monitoring.warmup) {
        status.cycle = kCycleOff;
        NoStateToProduction(status);
    }

    bool merged = false;
    if (monitoring.min_cycle_off != 0 && !machine.cycleSuppressed) {
        // Example with min_cycle_off 30: cycle on at 100, off at 200, start at 220. The gap of 20
        // drops the off record, and the loop stops at the cycle-on record. A start at 240 has a
        // gap of 40 and keeps the pause.
        while (history.statuses.size() >= 2) {
            // A reference into the records, so it must not be used once DropLastStatus has run.
            const MachineStatus& latest = history.statuses.back().status;
            if (latest.state.kind != StateKind::Production || latest.cycle == kCycleOn)
                break;
            const std::optional<Ticks> cycleEnd = LastCycleEnd(history);
            const Ticks gap = cycleEnd ? time - *cycleEnd : time;
            if (gap > monitoring.min_cycle_off)
                break;
            // The short pause joins the cycles on either side of it.
            history.DropLastStatus();
            merged = true;
        }
    }

    // A joined cycle keeps its original start; otherwise the start moves back, for example from
    // 500 to 495 with extra_cycle_on 5.
    if (!merged)
        time -= monitoring.extra_cycle_on;

    const std::uint32_t result = ChangeStatus(machine, status, time, true, {});
    // After a join the history may already end in this very status, so ChangeStatus reports
    // unchanged although a record was dropped.
    return result == kStatusUnchanged && merged ? kStatusChanged : result;
}

std::uint32_t EndCycle(const StatusChangeContext& machine, Ticks time, bool fromDprint)
{
    const MonitoringConfiguration& monitoring = machine.monitoring;
    MachineHistory& history = machine.history;
    const CycleStandard standard = history.CurrentCycleStandard();
    const MachineStatus current = history.CurrentStatus();
    if (IsLockedIdle(current))
        return kStatusRefused;

    MachineStatus status = current;
    bool replaced = false;
    const MachineStatus normalized = NormalizedStatus(current);
    // The length is measured from the last record, so this applies only while that record is an
    // unlocked production cycle.
    if (!history.statuses.empty() && normalized.state.kind == StateKind::Production &&
        normalized.cycle == kCycleOn && normalized.locked == 0 &&
        standard.Classify(time - history.LastStatusTime()) == CycleClass::IgnoredShort) {
        // Too short to be a cycle: the cycle-on record becomes idle time.
        status.cycle = kCycleOff;
        status.dprint = 0;
        NoStateToProduction(status);
        history.ReplaceLastStatus(status);
        replaced = true;
    }

    // Read again because the rewrite above may have switched the cycle off; then no loading phase
    // follows. An end signal without a running cycle also leaves the cycle value alone.
    const MachineStatus latest = history.CurrentStatus();
    if (latest.cycle == kCycleOn) {
        status.cycle = standard.loading != 0 && latest.state.kind == StateKind::Production ? kCycleLoading : kCycleOff;
        NoStateToProduction(status);
    }
    if (fromDprint)
        status.dprint = 0;
    machine.cycleSuppressed = 0;

    const std::uint32_t result = ChangeStatus(machine, status, time, true, {});

    bool ended = false;
    const StateDefinition& currentDefinition = monitoring.states.DefinitionFor(current);
    // Counted after the cycle end is recorded, so the cycle just finished can be the deciding one.
    // With required_good_parts 3, the third good cycle moves the machine to production at the same
    // `time`.
    if (HoldsForGoodCycles(monitoring, currentDefinition, status.state.kind) &&
        currentDefinition.IsTerminatedBy(kProductionState) &&
        history.CountGoodCyclesInRun() >= monitoring.required_good_parts) {
        MachineStatus production = history.CurrentStatus();
        production.state = kProductionState;
        production.locked = 0;
        ended = ChangeStatus(machine, production, time, true, {}) == kStatusChanged;
    }
    // A rewritten short cycle or a move to production counts as a change even if the cycle end
    // itself added nothing.
    return result == kStatusUnchanged && (replaced || ended) ? kStatusChanged : result;
}

MachineHistory SettledHistory(const MachineHistory& history, const MonitoringConfiguration& monitoring)
{
    MachineHistory settled = history;
    // The end of the latest remaining record: now at first, then the start of whatever was
    // dropped.
    Ticks until = NowTicks();
    // Removes the cycle-end record as well, which exposes the cycle before it to the next pass.
    // Without a cycle end it cuts back to time 0.
    const auto dropAfterLastCycleEnd = [&] {
        until = LastCycleEnd(settled).value_or(0);
        settled.DropStatusesAfter(until);
        settled.DropLastStatus();
    };

    // Dropping one record can expose another that is still open, so passes repeat until one
    // removes nothing. The status is read again before each test for the same reason.
    for (;;) {
        const std::size_t before = settled.statuses.size();
        if (before == 0)
            break;

        MachineStatus latest = settled.CurrentStatus();
        // These are the records ChangeStatus can hand over to a later state or setup.
        if (IsLockedIdle(latest) || (monitoring.setup_credit && latest.state.kind != StateKind::Production &&
                                     latest.state.kind != StateKind::Setup)) {
            until = settled.LastStatusTime();
            settled.DropLastStatus();
        }

        latest = settled.CurrentStatus();
        if (IsProductionCycleOn(latest)) {
            const CycleStandard standard = settled.CurrentCycleStandard();
            const CycleClass cycle = standard.Classify(until - settled.LastStatusTime());
            // A standard with an upper limit drops the cycle whatever its length so far; without
            // one, only a cycle classed as ignored goes.
            if (standard.IgnoreAboveSeconds() < std::numeric_limits<std::int32_t>::max() || cycle == CycleClass::IgnoredShort ||
                cycle == CycleClass::IgnoredLong) {
                until = settled.LastStatusTime();
                settled.DropLastStatus();
            }
        }

        latest = settled.CurrentStatus();
        if (monitoring.sources.cycle_start_disable_enabled && monitoring.cycle_start_disable_timeout != 0 &&
            IsProductionWithoutCycle(latest))
            dropAfterLastCycleEnd();

        latest = settled.CurrentStatus();
        // Matches the join in StartCycle: with min_cycle_off 30, a pause from 200 to 225 could
        // still be swallowed by a new start, so it is not final.
        if (monitoring.min_cycle_off != 0 && IsProductionWithoutCycle(latest) &&
            until - LastCycleEnd(settled).value_or(0) <= monitoring.min_cycle_off)
            dropAfterLastCycleEnd();

        if (settled.statuses.size() == before)
            break;
    }
    return settled;
}

}  // namespace ovra
