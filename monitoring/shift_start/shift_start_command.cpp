/*
 * Maps two command ids to one modal dialog; a non-empty folder, set before exec because the first
 * showing reads it, selects the previous shift.
 */
#include "monitoring/shift_start/shift_start_command.h"

namespace ovra {

bool RunShiftStartCommand(int command, const ShiftStartServices& services,
                          const std::filesystem::path& monitoring_folder, QWidget* parent)
{
    if (command != kCommandStartOfCurrentShift && command != kCommandStartOfPreviousShift) {
        return false;
    }
    CShiftStart dialog(parent, services);
    if (command == kCommandStartOfPreviousShift) {
        dialog.m_MonitoringFolder = monitoring_folder;
    }
    dialog.exec();
    return true;
}

}  // namespace ovra
