#pragma once

#include "monitoring/shift_start/shift_start_dialog.h"

#include <filesystem>

class QWidget;

namespace ovra {

inline constexpr int kCommandStartOfCurrentShift = 32980;   // "&Start of current shift"
inline constexpr int kCommandStartOfPreviousShift = 32981;  // "Start &of previous shift"

// The main frame's handler of both commands: runs the "Shift start" dialog
// modally, for the previous shift with `monitoring_folder` (the frame's
// monitoring folder, or the last ".MON" file it accepted) as the open
// dialog's start. False for any other command.
bool RunShiftStartCommand(int command, const ShiftStartServices& services,
                          const std::filesystem::path& monitoring_folder, QWidget* parent);

}  // namespace ovra
