/*
 * Turns export records into queue entries: a parameterized SQL statement and the values for its
 * placeholders. AppendQueueEntry picks the statement form, BuildExportStatement writes the text
 * from the configured table and columns, and ExportValues gives the values. Placeholder :k stands
 * for the k-th column, so the values must come in the same order as the columns.
 * ExportStatementForm goes the other way and recognizes a statement line by building the texts
 * again.
 */
#include "activity/sql_export/sql_statement.h"

#include "foundation/calendar.h"

#include <fmt/format.h>

namespace ovra {
namespace {

// "c1=:1 AND c2=:2 ...".
void AppendTerms(std::string& out, const std::vector<std::string>& columns)
{
    for (std::size_t k = 0; k < columns.size(); ++k) {
        if (k != 0)
            out += " AND ";
        out += columns[k];
        out += "=:";
        out += std::to_string(k + 1);
    }
}

void AppendQueueLine(std::string& out, std::string_view line)
{
    // A line break inside a value would add a line and shift every value after it, so each break
    // character becomes a space: "a\r\nb" is written with two spaces.
    for (const char c : line)
        out += (c == '\n' || c == '\r') ? ' ' : c;
    out += '\n';
}

}  // namespace

std::string BuildExportStatement(const SQLExportSettings& settings, SQLStatementForm form)
{
    const std::vector<std::string> columns = ExportColumns(settings);
    std::string text;
    if (form == SQLStatementForm::Delete) {
        text = "DELETE FROM " + settings.table + " WHERE ";
        AppendTerms(text, columns);
        return text;
    }
    // For table T with columns a and b this gives "INSERT INTO T(a,b) SELECT :1,:2". SELECT is
    // used because a VALUES list could not take the WHERE of the guarded form.
    text = "INSERT INTO " + settings.table + "(";
    for (std::size_t k = 0; k < columns.size(); ++k) {
        if (k != 0)
            text += ',';
        text += columns[k];
    }
    text += ") SELECT ";
    for (std::size_t k = 0; k < columns.size(); ++k) {
        if (k != 0)
            text += ',';
        text += ':';
        text += std::to_string(k + 1);
    }
    if (form == SQLStatementForm::GuardedInsert) {
        // The condition uses the same placeholder numbers again, so the guard needs no further
        // values: the row goes in only when no equal row is counted.
        text += " WHERE 0=(SELECT COUNT(*) FROM " + settings.table + " WHERE ";
        AppendTerms(text, columns);
        text += ')';
    }
    return text;
}

std::optional<SQLStatementForm> ExportStatementForm(const SQLExportSettings& settings, std::string_view line)
{
    for (const SQLStatementForm form : {SQLStatementForm::Insert, SQLStatementForm::GuardedInsert,
                                        SQLStatementForm::Delete}) {
        // The whole line must match, so a statement queued under another table or other columns
        // gives none.
        if (line == BuildExportStatement(settings, form))
            return form;
    }
    return std::nullopt;
}

std::string FormatExportTime(Ticks time, bool utc)
{
    const DateAndTimeOfDay value = utc ? ToUtcDateAndTime(time) : ToLocalDateAndTime(time);
    // The division drops fractions of a second: 45296 seconds become 12:34:56.
    const Ticks seconds = value.time_of_day / kTicksPerSecond;
    return fmt::format("{}-{:02}-{:02}T{:02}:{:02}:{:02}", value.date.Year(), value.date.Month(), value.date.Day(),
                       seconds / 3600, seconds / 60 % 60, seconds % 60);
}

std::vector<std::string> ExportValues(const SQLExportSettings& settings, const SQLExportRecord& record)
{
    std::vector<std::string> values{record.part_number,
                                    record.machine,
                                    std::to_string(record.shift),
                                    record.state,
                                    FormatExportTime(record.time, settings.utc_times),
                                    record.detail,
                                    record.operator_id,
                                    record.operation_sequence};
    // Optional values follow the eight fixed ones, each only when its column is named. With number
    // and ideal named there are ten values, which matches the placeholders up to :10 that
    // CountQueueValues looks for.
    if (!settings.number_column.empty())
        values.push_back(std::to_string(record.number));
    if (!settings.feed_column.empty())
        values.push_back(record.feed_override);
    if (!settings.spindle_column.empty())
        values.push_back(record.spindle_override);
    if (!settings.rapid_column.empty())
        values.push_back(record.rapid_override);
    if (!settings.ideal_column.empty())
        values.push_back(record.ideal_seconds);
    return values;
}

void AppendQueueEntry(std::string& out, const SQLExportSettings& settings, const SQLExportRecord& record, bool guard)
{
    // A delete takes precedence, so guard matters only for inserts.
    const SQLStatementForm form = record.insert == 0 ? SQLStatementForm::Delete
                                  : guard            ? SQLStatementForm::GuardedInsert
                                                     : SQLStatementForm::Insert;
    AppendQueueLine(out, BuildExportStatement(settings, form));
    for (const std::string& value : ExportValues(settings, record))
        AppendQueueLine(out, value);
}

}  // namespace ovra
