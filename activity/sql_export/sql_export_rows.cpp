/*
 * Replays a machine's history as export rows for one shift. BuildRecords keeps the standard,
 * overrides, operator, operation sequence and state name as running values, and a cursor over the
 * history series updates them one entry at a time. Each row is stamped with the values in force
 * when it is added, so a change must be stored before its row is written. AddRecord turns these
 * values into a record and passes it to the sink, which drops repeats.
 */
#include "activity/sql_export/sql_queue_manager.h"

#include "machines/production/cycle_standard.h"
#include "machines/history/history_cursor.h"
#include "machines/history/machine_history.h"
#include "machines/states/machine_state_table.h"
#include "machines/states/machine_status.h"
#include "machines/production/override_values.h"

#include <fmt/format.h>

#include <algorithm>

namespace ovra {
namespace {

// The row state of a status record that counted cycles.
std::string CycleCountState(std::int32_t count, const CycleStandard& standard)
{
    return fmt::format("_CYCOUNT,{},{},{}", count, standard.LowerLimitSeconds(), standard.UpperLimitSeconds());
}

std::string IdealSecondsText(const CycleStandard& standard)
{
    switch (standard.type) {
    case CycleStandardType::CycleCount:
        return "0";
    // A primary of 12000 is 120 parts per hour and gives 360000 / 12000 = 30 seconds. The division
    // drops fractions, and a zero rate gives 0 instead of dividing by zero.
    case CycleStandardType::CycleRate:
        // primary is parts per hour in hundredths.
        return std::to_string(standard.primary == 0 ? 0 : 360000 / standard.primary);
    default:
        return std::to_string(standard.IdealSeconds());
    }
}

// What a status row tells beside its state: DPRNT switched, the comment,
// spindle and lock changes.
std::string StatusDetail(const StateRecord& record, const StateRecord& previous, bool first_record)
{
    std::string detail;
    // A DPRNT switch is told only when the new record is in production; in other states it leaves
    // no mark.
    if (record.status.state.kind == StateKind::Production && record.status.dprint != previous.status.dprint)
        detail += "_DPRINT_";
    detail += record.comment;
    if (previous.status.spindle && !record.status.spindle)
        detail += " - SPINDLE_OFF";
    else if (!previous.status.spindle && record.status.spindle)
        detail += " - SPINDLE_ON";
    // The first record has no real predecessor, so its lock state is written out in full; later
    // records mention the lock only when it changes. This also means that the first record's
    // detail is never empty.
    if (first_record)
        detail += record.status.locked ? " - LOCKED" : " - UNLOCKED";
    else if (previous.status.locked && !record.status.locked)
        detail += " - UNLOCKED";
    else if (!previous.status.locked && record.status.locked)
        detail += " - LOCKED";
    return detail;
}

}  // namespace

void SQLQueueManagerImplementation::AddRecord(SQLRecordSink& sink, const SQLExportSettings& settings,
                                              const std::string& machine_name, Ticks time, std::int32_t shift,
                                              std::string state, std::string detail, const CycleStandard& standard,
                                              const OverrideValues& overrides, const std::string& operator_id,
                                              const std::string& operation_sequence)
{
    SQLExportRecord record;
    record.part_number = standard.part_number;
    record.machine = machine_name;
    record.shift = shift;
    record.state = std::move(state);
    record.time = time;
    record.detail = std::move(detail);
    record.operator_id = operator_id;
    record.operation_sequence = operation_sequence;
    // An override is filled in only when its column is configured and a value is known; otherwise
    // the text stays empty. A negative feed override is written as 0, while spindle and rapid
    // values pass unchanged.
    if (!settings.feed_column.empty() && overrides.feed_override)
        record.feed_override = std::to_string(std::max(0, *overrides.feed_override));
    if (!settings.spindle_column.empty() && overrides.spindle_override)
        record.spindle_override = std::to_string(*overrides.spindle_override);
    if (!settings.rapid_column.empty() && overrides.rapid_override)
        record.rapid_override = std::to_string(*overrides.rapid_override);
    if (!settings.ideal_column.empty())
        record.ideal_seconds = IdealSecondsText(standard);
    sink.Add(std::move(record));
}

bool SQLQueueManagerImplementation::BuildRecords(const SQLExportSettings& settings, const std::string& machine_name,
                                                 const MachineHistory& history, const MachineStateTable& states,
                                                 const ShiftPosition& shift, SQLRecordSink& sink, bool close_shift)
{
    // With export switched off the build counts as successful and leaves the sink untouched.
    if (!IsExportEnabled(settings))
        return true;
    try {
        // The values in force when the snapshot begins.
        OverrideValues overrides = history.overrides.empty() ? OverrideValues{} : history.overrides.front().overrides;
        CycleStandard standard = history.standards.empty() ? CycleStandard{} : history.standards.front().standard;
        std::string operator_id = history.operators.empty() ? std::string() : history.operators.front().text;
        std::string operation_sequence =
            history.operation_sequences.empty() ? std::string() : history.operation_sequences.front().text;
        std::string state_name;
        if (!history.statuses.empty()) {
            const MachineStatus& first = history.statuses.front().status;
            state_name = states.DefinitionForId(first.state, first.cycle).definition;
        }

        // An index of -1, outside every shift, becomes shift number 0.
        const std::int32_t shift_number = shift.shift_index + 1;
        const Ticks shift_start = shift.day_start + shift.shift.start;
        const Ticks shift_end = shift_start + shift.shift.length;
        // The lambda captures by reference, so each call sees the running values as they are at
        // that moment, not as they were when it was defined.
        const auto add = [&](Ticks time, std::string state, std::string detail) {
            AddRecord(sink, settings, machine_name, time, shift_number, std::move(state), std::move(detail), standard,
                      overrides, operator_id, operation_sequence);
        };

        add(shift_start, "_SH_START", {});
        HistoryCursor cursor(history);
        for (HistorySeries series = cursor.Advance(); series != HistorySeries::Ended; series = cursor.Advance()) {
            const Ticks time = cursor.time();
            // An entry exactly at the shift start still counts as part of the shift.
            if (time < shift_start)
                continue;
            const auto index = static_cast<std::size_t>(cursor.CurrentIndex());
            switch (series) {
            case HistorySeries::Status: {
                const StateRecord& record = history.statuses.at(index);
                // The predecessor comes from the whole history, even from before the shift start,
                // so the first status inside the shift is compared with what really preceded it.
                // Index 0 is compared with a default record.
                const StateRecord previous = index > 0 ? history.statuses.at(index - 1) : StateRecord{};
                // A count is written when the next status arrives, at that status's time. If a
                // record counting 5 is followed by one without a count, a "_CYCOUNT,5,..." row
                // comes first and the new state may follow at the same time. If the next record
                // counts too, only the count row is written.
                if (previous.HasCount()) {
                    add(time, CycleCountState(previous.count, standard), {});
                    if (record.HasCount())
                        break;
                }
                state_name = states.DefinitionForId(record.status.state, record.status.cycle).definition;
                std::string state = state_name;
                if (IsProductionCycleOn(record.status) && record.HasCount())
                    state += ",_CYCOUNT";
                std::string detail = StatusDetail(record, previous, index == 0);
                // A status that repeats a non-production state and has no detail gives no row.
                // Production records give one even when nothing else changed.
                if (!detail.empty() || record.status.state.kind == StateKind::Production ||
                    record.status.state != previous.status.state)
                    add(time, std::move(state), std::move(detail));
                break;
            }
            case HistorySeries::CycleStandard:
                // Stored before the row is added, so the row already carries the new part number
                // and ideal time. Count rows written later use the new limits as well. The state
                // name is repeated because the state itself did not change.
                standard = history.standards.at(index).standard;
                add(time, state_name, {});
                break;
            case HistorySeries::Overrides:
                overrides = history.overrides.at(index).overrides;
                add(time, state_name, {});
                break;
            case HistorySeries::Operator:
                operator_id = history.operators.at(index).text;
                add(time, state_name, {});
                break;
            case HistorySeries::OperationSequence:
                operation_sequence = history.operation_sequences.at(index).text;
                add(time, state_name, {});
                break;
            // A job number change gives no row, as the export has no column for it.
            case HistorySeries::JobNumber:
            case HistorySeries::Ended:
                break;
            }
        }
        // The count still running: its row moves with every export.
        if (!history.statuses.empty() && history.statuses.back().HasCount())
            add(history.statuses.back().time, CycleCountState(history.statuses.back().count, standard), {});
        // Added last, so the end row carries the final part, operator and overrides.
        if (close_shift)
            add(shift_end, "_SH_END", {});
        return true;
    } catch (const std::exception&) {
        // Rows added before the exception remain in the sink; false tells the caller that the set
        // is incomplete.
        return false;
    }
}

}  // namespace ovra
