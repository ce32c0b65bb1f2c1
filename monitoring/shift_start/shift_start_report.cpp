/*
 * Turns shift-start rows into CSV text and writes it to disk. The parts are independent steps for
 * a caller: choose the path, build the text in memory, then write it whole, so a refused extension
 * is known before a file is touched.
 */
#include "monitoring/shift_start/shift_start_report.h"

#include "foundation/time_format.h"
#include "foundation/time_ticks.h"

#include <fstream>

namespace ovra {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool StartsLikeFormula(std::string_view name)
{
    if (name.empty()) {
        return false;
    }
    switch (name.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return true;
    default:
        return false;
    }
}

// Whole seconds by integer division: a fraction of a second is dropped, not rounded.
std::string ClockText(Ticks time_of_day)
{
    return FormatClockTime(time_of_day / kTicksPerSecond, ':');
}

}  // namespace

std::string ShiftStartReportName(std::string_view name)
{
    // The name =A"1 becomes "'=A""1" with its outer quotes.
    std::string field = "\"";
    if (StartsLikeFormula(name)) {
        field += '\'';
    }
    for (const char c : name) {
        if (c == '"') {
            field += '"';
        }
        field += c;
    }
    field += '"';
    return field;
}

std::string ShiftStartReportText(const std::vector<const ShiftStartRow*>& rows)
{
    std::string text = "MACHINE NAME,SHIFT DATE,SHIFT START,CYCLE START";
    text += kLineEnd;
    for (const ShiftStartRow* row : rows) {
        text += ShiftStartReportName(row->machine_name);
        text += ',';
        text += FormatDateMDYShort(row->shift_start.date, '/');
        text += ',';
        text += ClockText(row->shift_start.time_of_day);
        text += ',';
        // The cycle's date is left out; the one date column is the shift's.
        text += ClockText(row->first_cycle_start.time_of_day);
        text += kLineEnd;
    }
    return text;
}

std::optional<std::filesystem::path> ShiftStartReportPath(const std::filesystem::path& chosen)
{
    std::string extension = chosen.extension().string();
    // "week" becomes "week.CSV". A name such as ".CSV" counts as having no extension and becomes
    // ".CSV.CSV".
    if (extension.empty()) {
        std::filesystem::path path = chosen;
        path += ".CSV";
        return path;
    }
    for (char& c : extension) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    // Just the copy was upper-cased, so "week.csv" is returned with its own spelling.
    if (extension != ".CSV") {
        return std::nullopt;
    }
    return chosen;
}

ReportWriteResult WriteShiftStartReport(const std::filesystem::path& path, std::string_view text)
{
    // Binary mode keeps the CR LF pairs as built. Opening already empties an existing file, so a
    // failed write does not bring the old report back.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return ReportWriteResult::kOpenFailed;
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so an error such as a full disk shows in the stream state tested
    // next.
    out.close();
    return out ? ReportWriteResult::kWritten : ReportWriteResult::kWriteFailed;
}

}  // namespace ovra
