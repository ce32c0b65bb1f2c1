#pragma once

#include "activity/sql_export/sql_export_record.h"
#include "activity/sql_export/sql_export_settings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

// The three statements the station writes to its queue. With n export
// columns (ExportColumns), value k stands as ":k":
//   INSERT INTO t(c1,...,cn) SELECT :1,...,:n
//   the same + " WHERE 0=(SELECT COUNT(*) FROM t WHERE c1=:1 AND ... AND cn=:n)"
//   DELETE FROM t WHERE c1=:1 AND ... AND cn=:n
enum class SQLStatementForm { Insert, GuardedInsert, Delete };

// The statement line of a form for the current settings. The names are used
// as they are: callers check them (InvalidExportName) first.
std::string BuildExportStatement(const SQLExportSettings& settings, SQLStatementForm form);

// The form whose statement `line` is exactly, for these settings; none for
// any other text.
std::optional<SQLStatementForm> ExportStatementForm(const SQLExportSettings& settings, std::string_view line);

// "YYYY-MM-DDTHH:MM:SS" of a time, in UTC or local time; fractions of a
// second dropped.
std::string FormatExportTime(Ticks time, bool utc);

// The record's values in column order (value 1 first).
std::vector<std::string> ExportValues(const SQLExportSettings& settings, const SQLExportRecord& record);

// One queue entry: the statement line (DELETE when `insert` is 0, INSERT
// otherwise, guarded when asked) and one line per value, each ended by a line
// feed. A line feed or carriage return inside a value becomes a space, so a
// value can never shift the lines of its entry.
void AppendQueueEntry(std::string& out, const SQLExportSettings& settings, const SQLExportRecord& record,
                      bool guard);

}  // namespace ovra
