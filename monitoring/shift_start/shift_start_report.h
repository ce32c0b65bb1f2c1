#pragma once

#include "monitoring/shift_start/shift_start_rows.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

// The machine name as a report field: always in double quotes, each quote
// inside doubled. A name that a spreadsheet would run as a formula (one that
// begins with '=', '+', '-', '@', a tab or a CR) gets an apostrophe first,
// inside the quotes: the names come from servers and file names.
std::string ShiftStartReportName(std::string_view name);

// The report: the header "MACHINE NAME,SHIFT DATE,SHIFT START,CYCLE START",
// then one line per row in the order given: name, shift date ("M/D/Y" with a
// two-digit year unpadded: 2005 gives "5"), shift start and first cycle start
// ("HH:MM:SS"). Every line ends in CR LF.
std::string ShiftStartReportText(const std::vector<const ShiftStartRow*>& rows);

// The file a report chosen as `chosen` is written to: `chosen` when its
// extension is "CSV" in any case, `chosen` + ".CSV" when it has none; nullopt
// for any other extension.
std::optional<std::filesystem::path> ShiftStartReportPath(const std::filesystem::path& chosen);

// Writes the report to `path`, replacing the file.
enum class ReportWriteResult { kWritten, kOpenFailed, kWriteFailed };
ReportWriteResult WriteShiftStartReport(const std::filesystem::path& path, std::string_view text);

}  // namespace ovra
