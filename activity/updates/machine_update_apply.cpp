/*
 * Applies updates to one machine and builds the result for the caller. Dispatch selects a branch
 * by kind; the branch changes the runtime or history and returns an effect holding an outcome, a
 * reply category and, for transfers, files. ApplyUpdate then adjusts the runtime's flags from that
 * outcome and fills the result from the history as it now stands. The other entry points add only
 * the lock, the current time or a loop over several updates, so every change passes through
 * ApplyUpdate.
 */
#include "activity/updates/machine_update_apply.h"

#include "activity/updates/apply_transfer_kinds.h"
#include "activity/updates/machine_entry_status.h"
#include "activity/updates/machine_events.h"
#include "activity/updates/update_effect.h"
#include "activity/updates/update_reply.h"
#include "foundation/clock.h"
#include "machines/registry/machine_entry.h"

#include <mutex>

namespace ovra {

namespace {

// Turns a history call's answer into an outcome. When nothing was added the outcome is Unchanged,
// which keeps ApplyUpdate from touching the changed flag.
std::uint32_t Added(bool added)
{
    return added ? UpdateOutcome::Changed : UpdateOutcome::Unchanged;
}

// Kinds 5 and 6: the machine enters the update's state; a lock and a
// loading phase end with it.
UpdateEffect EnterState(MachineEntry& entry, const MachineUpdate& update, Ticks time)
{
    MachineStatus status = entry.runtime.history.CurrentStatus();
    status.SetState(update.state);
    status.locked = 0;
    // Only the loading phase is ended here; any other cycle value goes on to ChangeStatus as it
    // is.
    if (status.cycle == kCycleLoading)
        status.cycle = kCycleOff;
    const bool force = update.kind == UpdateKind::ForceState;
    return MakeEffect(ChangeStatus(entry, status, time, force, update.text), ReplyCategory::State);
}

// Kinds 11-13. The value is unsigned on the wire; one past the signed range
// wraps to a negative percent, which clears the override.
UpdateEffect SetOneOverride(MachineEntry& entry, const MachineUpdate& update, Ticks time)
{
    MachineHistory& history = entry.runtime.history;
    // Starts from the current set because the history records all overrides together; the two that
    // this kind does not name keep their values.
    OverrideValues overrides = history.CurrentOverrides();
    std::optional<std::int32_t> percent;
    // Without a value, percent stays empty and the setter receives no number. With one, 80 stays
    // 80, while 4294967246 becomes -50.
    if (update.value)
        percent = static_cast<std::int32_t>(*update.value);
    if (update.kind == UpdateKind::FeedOverride)
        overrides.SetFeedOverride(percent);
    else if (update.kind == UpdateKind::SpindleOverride)
        overrides.SetSpindleOverride(percent);
    else
        overrides.SetRapidOverride(percent);
    return MakeEffect(Added(history.AddOverrides(overrides, time)), ReplyCategory::Error);
}

// Writes to the history directly instead of going through ChangeStatus, so the status-change rules
// and their context are not involved.
UpdateEffect SetLock(MachineEntry& entry, bool on, Ticks time)
{
    MachineRuntime& runtime = entry.runtime;
    MachineStatus status = runtime.history.CurrentStatus();
    status.SetLocked(on);
    const bool added = runtime.history.AddStatus(status, time);
    // The report is 1 for a lock and 2 for an unlock. It is set only when a record was added, so a
    // repeated signal that adds none leaves the earlier report in place.
    if (added)
        runtime.lock_report = on ? 1 : 2;
    return MakeEffect(Added(added), ReplyCategory::Status);
}

// A forced change without comment, as the machine's own signals make them.
UpdateEffect Signal(MachineEntry& entry, const MachineStatus& status, Ticks time, std::string_view comment = {})
{
    return MakeEffect(ChangeStatus(entry, status, time, true, comment), ReplyCategory::Status);
}

// Works on its own copy and replaces just the state, so the lock, spindle and cycle parts carry
// over into the new status.
MachineStatus WithState(MachineStatus status, StateId state)
{
    status.state = state;
    return status;
}

// Kinds 22 and 26: leave feed hold or alarm for production.
UpdateEffect Leave(MachineEntry& entry, StateKind kind, Ticks time)
{
    const MachineStatus current = entry.runtime.history.CurrentStatus();
    // An off signal ends only its own state: alarm off during a feed hold must not put the machine
    // back into production.
    if (current.state.kind != kind)
        return MakeEffect(UpdateOutcome::Unchanged, ReplyCategory::Status);
    return Signal(entry, WithState(current, kProductionState), time);
}

// Kind 33: the running cycle is rewritten as cycle off, and cycle-on
// signals are held back until the next cycle off.
UpdateEffect CancelCycle(MachineEntry& entry)
{
    MachineRuntime& runtime = entry.runtime;
    MachineStatus status = runtime.history.CurrentStatus();
    // The last record is rewritten rather than followed by a new one, so no time is needed and the
    // history does not grow. If no production cycle is running, the history and cycle_flag stay
    // untouched, though the outcome is still Changed.
    if (IsProductionCycleOn(status)) {
        status.ClearDprint();
        status.ClearToProduction();
        runtime.history.ReplaceLastStatus(status);
        runtime.cycle_flag = 1;
    }
    return MakeEffect(UpdateOutcome::Changed, ReplyCategory::Status);
}

// Kinds 41 and 42: the ring keeps the latest texts.
UpdateEffect KeepMachineText(MachineEntry& entry, MachineUpdate& update, Ticks time)
{
    auto& ring = entry.runtime.text_ring;
    // Dropping the oldest entry before adding keeps the ring at kTextRingSize entries or fewer.
    if (ring.size() >= MachineRuntime::kTextRingSize)
        ring.pop_front();
    // The text is moved out of the update, which is why the parameter is not const. ApplyUpdate
    // reads only the kind and device afterwards.
    ring.push_back({time, std::move(update.text), update.kind == UpdateKind::MachineTextMarked ? 1u : 0u});
    return MakeEffect(UpdateOutcome::Changed, ReplyCategory::Error);
}

// The reply category only selects the answer for the machine and says nothing about success:
// setting a job number uses Error even when the outcome is Changed.
UpdateEffect Dispatch(MachineEntry& entry, MachineUpdate& update, Ticks time)
{
    MachineHistory& history = entry.runtime.history;
    // A copy taken before any branch runs, so branches can derive the new status from it without
    // altering the history.
    const MachineStatus current = history.CurrentStatus();
    switch (update.kind) {
    case UpdateKind::StatusQuery: return MakeEffect(UpdateOutcome::Unchanged, ReplyCategory::Status);
    case UpdateKind::PartQuery: return MakeEffect(UpdateOutcome::Unchanged, ReplyCategory::Part);
    case UpdateKind::PartCountQuery: return MakeEffect(UpdateOutcome::Unchanged, ReplyCategory::PartCount);
    case UpdateKind::OperatorQuery: return MakeEffect(UpdateOutcome::Unchanged, ReplyCategory::Operator);
    case UpdateKind::RequestState:
    case UpdateKind::ForceState: return EnterState(entry, update, time);
    case UpdateKind::SetOperator:
        return MakeEffect(Added(history.AddOperator(update.text, time)), ReplyCategory::Operator);
    case UpdateKind::SetOperationSequence:
        return MakeEffect(Added(history.AddOperationSequence(update.text, time)), ReplyCategory::Error);
    case UpdateKind::SetJobNumber:
        return MakeEffect(Added(history.AddJobNumber(update.text, time)), ReplyCategory::Error);
    case UpdateKind::SetPart:
        return MakeEffect(Added(history.AddCycleStandard(update.cycleStandard, time)), ReplyCategory::Part);
    case UpdateKind::FeedOverride:
    case UpdateKind::SpindleOverride:
    case UpdateKind::RapidOverride: return SetOneOverride(entry, update, time);
    case UpdateKind::SetOverrides:
        return MakeEffect(Added(history.AddOverrides(update.overrides, time)), ReplyCategory::Error);
    case UpdateKind::LockOn: return SetLock(entry, true, time);
    case UpdateKind::LockOff: return SetLock(entry, false, time);
    case UpdateKind::HardwareOnline: return ApplyHardwareOnline(entry, update, time);
    case UpdateKind::HardwareOffline: return ApplyHardwareOffline(entry, update, time);
    case UpdateKind::BoardOnline: return ApplyBoardOnline(entry, time);
    case UpdateKind::BoardLost: return ApplyBoardLost(entry, time);
    case UpdateKind::FeedHoldOn: return Signal(entry, WithState(current, kFeedHoldState), time);
    case UpdateKind::FeedHoldOff: return Leave(entry, StateKind::FeedHold, time);
    case UpdateKind::SpindleOn:
    case UpdateKind::SpindleOff: {
        MachineStatus status = current;
        status.SetSpindle(update.kind == UpdateKind::SpindleOn);
        return Signal(entry, status, time);
    }
    case UpdateKind::AlarmOn: return Signal(entry, WithState(current, kAlarmState), time, update.text);
    case UpdateKind::AlarmOff: return Leave(entry, StateKind::Alarm, time);
    case UpdateKind::CycleOn:
    case UpdateKind::CycleOff: {
        // An absent value compares unequal to 1, so only an explicit 1 marks the signal as coming
        // from DPRNT; absent, 0 and 2 all give false.
        const bool fromDprint = update.value == 1u;
        const std::uint32_t outcome = update.kind == UpdateKind::CycleOn ? StartCycle(entry, time, fromDprint)
                                                                         : EndCycle(entry, time, fromDprint);
        return MakeEffect(outcome, ReplyCategory::Status);
    }
    case UpdateKind::LoadingOff: {
        MachineStatus status = current;
        // Outside the loading phase the status is passed on as it is, and ChangeStatus decides the
        // outcome.
        if (status.cycle == kCycleLoading)
            status.cycle = kCycleOff;
        return Signal(entry, status, time);
    }
    case UpdateKind::StateTimeCheck: return ApplyStateTimeCheck(entry, time);
    case UpdateKind::CycleCount: return ApplyCycleCount(entry, update, time);
    case UpdateKind::PartsMade:
        history.AddPartCounts(CountValue(update), 0);
        return MakeEffect(UpdateOutcome::Changed, ReplyCategory::PartCount);
    case UpdateKind::CancelCycle: return CancelCycle(entry);
    case UpdateKind::BoardDevicesLost: return ApplyBoardDevicesLost(entry, time);
    case UpdateKind::DirectoryListing: return ApplyDirectoryListing(entry, update, time);
    case UpdateKind::Download: return ApplyDownload(entry, update, time);
    case UpdateKind::Downloaded: return ApplyDownloaded(entry, update, time);
    case UpdateKind::Upload: return ApplyUpload(entry, update, time);
    case UpdateKind::MachineText:
    case UpdateKind::MachineTextMarked: return KeepMachineText(entry, update, time);
    case UpdateKind::InstantEmail: return ApplyInstantEmail(entry, update, time);
    default: break;
    }
    // 38 and 40 are unused kinds; anything outside 1-43 is unknown.
    const std::uint32_t outcome = IsKnownUpdateKind(update.kind) ? UpdateOutcome::Unchanged : UpdateOutcome::UnknownKind;
    return MakeEffect(outcome, ReplyCategory::Error);
}

// Whether the main window should learn of a change: transfers and machine
// texts are not shown there, nor is hardware other than the board.
bool RaisesChangedFlag(const MachineUpdate& update)
{
    // Relies on the numeric order of the kinds: a new kind numbered between these two would also
    // stay off the main window.
    if (update.kind >= UpdateKind::DirectoryListing && update.kind <= UpdateKind::MachineTextMarked)
        return false;
    // A hardware update without a device passes this test, because going offline without one
    // covers all devices and may include the board.
    if ((update.kind == UpdateKind::HardwareOnline || update.kind == UpdateKind::HardwareOffline) && update.device &&
        !IsBoardDevice(*update.device))
        return false;
    return true;
}

// The status of the record before the latest one.
MachineStatus PreviousStatus(const MachineHistory& history)
{
    // With three records this is index 1. With fewer than two, the status kept from before the
    // records stands in, and if that has no state either, the machine counts as not monitored.
    const std::size_t n = history.statuses.size();
    if (n >= 2)
        return history.statuses[n - 2].status;
    const StateKind kind = history.status_before.state.kind;
    if (kind == StateKind::None)
        return MachineStatus{kNoMonitorState};
    return history.status_before;
}

}  // namespace

MachineUpdateResult ApplyUpdate(MachineEntry& entry, MachineUpdate&& update, Ticks time)
{
    // The update is ours from here on, whatever happens.
    MachineUpdate consumed = std::move(update);
    MachineRuntime& runtime = entry.runtime;
    // Must be read before Dispatch, which may change the history; the comparison below needs the
    // old state.
    const StateId before = runtime.history.CurrentStatus().state;

    UpdateEffect effect = Dispatch(entry, consumed, time);

    if (effect.outcome == UpdateOutcome::Changed) {
        if (RaisesChangedFlag(consumed))
            runtime.changed = 1;
        // A new state may be reported again, while a lock or cycle change within the same state
        // does not reset the mark. The state-time check returns Unchanged, so the mark it has just
        // set survives this step.
        if (runtime.history.CurrentStatus().state != before)
            runtime.timeout_reported = 0;
    }

    MachineUpdateResult result(effect.outcome);
    // Composed after Dispatch so the reply shows the new values, and before the files are moved
    // out of the effect below.
    result.reply = ComposeReply(entry, effect);
    const MachineHistory& history = runtime.history;
    result.status = history.CurrentStatus();
    result.previousStatus = PreviousStatus(history);
    result.operatorText = history.CurrentOperator();
    result.operationSequence = history.CurrentOperationSequence();
    result.jobNumber = history.CurrentJobNumber();
    result.received = std::move(effect.received);
    result.toSend = std::move(effect.toSend);
    return result;
}

MachineUpdateResult ApplyUpdateLocked(MachineEntry& entry, MachineUpdate&& update, Ticks time)
{
    // Taken over before locking, so the caller's update is consumed even if locking throws.
    MachineUpdate local = std::move(update);
    const std::lock_guard lock(entry.mutex);
    return ApplyUpdate(entry, std::move(local), time);
}

MachineUpdateResult ApplyUpdateNow(MachineEntry& entry, MachineUpdate&& update)
{
    return ApplyUpdate(entry, std::move(update), NowTicks());
}

MachineUpdateResult ApplyUpdates(MachineEntry& entry, std::vector<MachineUpdate>&& updates, Ticks time)
{
    std::vector<MachineUpdate> local = std::move(updates);
    // This outcome is returned only for an empty list; otherwise the first update replaces it.
    MachineUpdateResult result(UpdateOutcome::UnknownKind);
    // Each result overwrites the one before, including its reply and files. If an update throws,
    // the earlier ones stay applied and the later ones are not tried.
    for (MachineUpdate& update : local)
        result = ApplyUpdate(entry, std::move(update), time);
    return result;
}

MachineUpdateResult ApplyUpdatesLocked(MachineEntry& entry, std::vector<MachineUpdate>&& updates, Ticks time)
{
    std::vector<MachineUpdate> local = std::move(updates);
    // One lock covers the whole list, so no other holder of the lock sees the machine between two
    // updates.
    const std::lock_guard lock(entry.mutex);
    return ApplyUpdates(entry, std::move(local), time);
}

}  // namespace ovra
