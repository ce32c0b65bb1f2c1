/*
 * Turns one machine's history into export rows and hands them to the queue. A machine source must
 * have been set first, because it supplies the name, history, states and schedule from which
 * BuildRecords fills a sink. QueueExportedRows then receives that sink together with the build's
 * outcome.
 */
#include "activity/sql_export/sql_queue_manager.h"

#include "foundation/clock.h"
#include "machines/log/logger.h"

namespace ovra {

void SQLQueueManagerImplementation::SetMachineSource(SQLExportMachineSource source)
{
    std::lock_guard lock(settings_mutex_);
    machine_source_ = std::move(source);
}

void SQLQueueManagerImplementation::ExportHistory(MachineSpecifier machine, ShiftPosition shift)
{
    const SQLExportSettings settings = GetSettings();
    if (machine.IsInvalid() || !ExportUsable(settings))
        return;

    SQLExportMachineSource source;
    bool first_miss = false;
    {
        // The source is copied under the lock and called after its release, so the settings mutex
        // is not held while a machine is looked up. The flag limits the error to one line per
        // manager.
        std::lock_guard lock(settings_mutex_);
        source = machine_source_;
        first_miss = !source && !logged_missing_source_;
        logged_missing_source_ = logged_missing_source_ || first_miss;
    }
    if (!source) {
        if (first_miss)
            logger_->LogError("SQL: no machine registry to export from; nothing queued", {});
        return;
    }
    const std::optional<SQLExportMachineView> view = source(machine, settings.settled_history);
    if (!view || !view->history || !view->states)
        return;

    // Deletions are limited to the shift running now, also when the caller
    // names another shift.
    const ShiftPosition current = view->schedule.ShiftAt(NowTicks());
    // A negative index asks for the running shift, which gets no end row.
    const bool close_shift = shift.shift_index >= 0;
    SQLRecordSink sink;
    const bool built = BuildRecords(settings, view->name, *view->history, *view->states,
                                    close_shift ? shift : current, sink, close_shift);
    QueueExportedRows(machine, settings, sink, built, current);
}

}  // namespace ovra
