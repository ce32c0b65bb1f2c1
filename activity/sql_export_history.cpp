#include "activity/sql_queue_manager.h"

#include "machines/logger.h"

namespace ovra {

void SQLQueueManagerImplementation::ExportHistory(MachineSpecifier machine, ShiftPosition)
{
    const SQLExportSettings settings = GetSettings();
    if (machine.IsInvalid() || !ExportUsable(settings))
        return;
    // The machine histories this export reads are not part of this build yet.
    logger_->LogError("SQL: machine history export is not available", {});
}

}  // namespace ovra
