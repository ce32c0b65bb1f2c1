#pragma once

#include <QString>

#include <string_view>

namespace ovra {

// The file dialog's filter for one machine's ".MON" files, in the Windows
// form: "Monitoring file (.MON) | ?????_{}_SHIFT?*.MON||" with {} the
// machine's name (UTF-8). Each character of the name other than an ASCII
// letter, digit, '_', '-' or '.' enters the pattern as '?': Qt's filters
// have no escape, a blank or '(' and ')' would split or end the pattern and
// a non-ASCII letter makes Qt drop it, while '?' still matches the
// character in the machine's own file names.
QString ShiftFileDialogFilter(std::string_view machine_name);

// The machine name as it enters that pattern.
QString ShiftFilePatternName(std::string_view machine_name);

}  // namespace ovra
