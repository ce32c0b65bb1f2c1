/*
 * Builds the names and paths of the yearly logs, makes the timestamp text of their lines and reads
 * it back. Going out, NowTicks passes through FloorSeconds and ToTm to a broken-down local time,
 * which FormatTm turns into text. Coming in, ParseLogTimestamp trims the line, has ScanBackward
 * and then ScanForward look for six numbers, and gives them to mktime. Nothing here keeps state or
 * opens a file.
 */
#include "machines/log/log_files.h"

#include "foundation/calendar.h"
#include "foundation/checked_parse.h"
#include "foundation/clock.h"
#include "foundation/time_format.h"

#include <fmt/format.h>

#include <array>
#include <ostream>

namespace ovra {
namespace {

// Integer division truncates toward zero, so a negative tick count with a remainder needs one
// second less: -1 tick divides to 0 and is corrected to -1.
std::time_t FloorSeconds(Ticks t)
{
    Ticks seconds = t / kTicksPerSecond;
    if (t % kTicksPerSecond < 0)
        --seconds;
    return static_cast<std::time_t>(seconds);
}

bool IsLogSeparator(char c)
{
    return c == ' ' || c == ':' || c == '/' || c == '-';
}

// Reads one run of digits as a 32-bit number; false when it does not fit.
bool ReadNumber(std::string_view digits, int& value)
{
    const auto parsed = ParseInt32(digits, NumberLead::none);
    // The parse must use up the whole run; a partial one counts as not fitting.
    if (!parsed.Ok() || parsed.length != digits.size())
        return false;
    value = parsed.value;
    return true;
}

// Absent lets ParseLogTimestamp try the other end of the line; Overflow makes it give up at once.
enum class ScanResult { Found, Absent, Overflow };

// Six numbers at the end of `text`, last to first; `rest` is what precedes
// them (after one separator, blanks and a comma directly before them).
ScanResult ScanBackward(std::string_view text, std::array<int, 6>& numbers, std::string_view& rest)
{
    std::size_t end = text.size();
    // Filled from index 5 down, so `numbers` ends up in written order, month first, although the
    // seconds are read first.
    for (int n = 5; n >= 0; --n) {
        std::size_t begin = end;
        while (begin > 0 && IsAsciiDigit(text[begin - 1]))
            --begin;
        // Also reached when a character that is no separator stands between two numbers, since
        // nothing below skips it.
        if (begin == end)
            return ScanResult::Absent;
        if (!ReadNumber(text.substr(begin, end - begin), numbers[static_cast<std::size_t>(n)]))
            return ScanResult::Overflow;
        end = begin;
        if (n == 0)
            break;
        if (end == 0)
            return ScanResult::Absent;
        // At most one separator goes, then only blanks: "2026 - 13" stops at the dash and is
        // Absent.
        if (IsLogSeparator(text[end - 1]))
            --end;
        while (end > 0 && text[end - 1] == ' ')
            --end;
    }
    if (end > 0 && IsLogSeparator(text[end - 1]))
        --end;
    while (end > 0 && text[end - 1] == ' ')
        --end;
    if (end > 0 && text[end - 1] == ',')
        --end;
    rest = text.substr(0, end);
    return ScanResult::Found;
}

// Six numbers at the start of `text`; `rest` is what follows them (after a
// comma and one blank).
ScanResult ScanForward(std::string_view text, std::array<int, 6>& numbers, std::string_view& rest)
{
    std::size_t pos = 0;
    for (std::size_t n = 0; n < 6; ++n) {
        const std::size_t begin = pos;
        while (pos < text.size() && IsAsciiDigit(text[pos]))
            ++pos;
        // An empty run at any of the six places means the line does not start with a timestamp.
        if (pos == begin)
            return ScanResult::Absent;
        if (!ReadNumber(text.substr(begin, pos - begin), numbers[n]))
            return ScanResult::Overflow;
        if (pos < text.size() && IsLogSeparator(text[pos]))
            ++pos;
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
    }
    if (pos < text.size() && text[pos] == ',') {
        ++pos;
        if (pos < text.size() && text[pos] == ' ')
            ++pos;
    }
    rest = text.substr(pos);
    return ScanResult::Found;
}

// ScanBackward needs a digit as the very last character, so white space at the end has to go
// first.
std::string_view TrimCSpace(std::string_view text)
{
    while (!text.empty() && IsCSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsCSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::string LogFileName(LogFile file, int year)
{
    switch (file) {
    case LogFile::Error: return fmt::format("ErrorLog-{}.SYS", year);
    case LogFile::Reset: return fmt::format("ResetLog-{}.SYS", year);
    case LogFile::Transfer: return fmt::format("LOGFILE-{}.SYS", year);
    case LogFile::Email: return fmt::format("EmailLog-{}.SYS", year);
    case LogFile::Relay: return fmt::format("RelayLog-{}.SYS", year);
    case LogFile::Shift: return fmt::format("ShiftLog-{}.SYS", year);
    }
    // Reached only by a value outside the enumeration, which gets the error log's name.
    return fmt::format("ErrorLog-{}.SYS", year);
}

std::filesystem::path LogFilePathIn(const std::filesystem::path& log_root, LogFile file, int year)
{
    if (file == LogFile::Error)
        return log_root / LogFileName(file, year);
    return log_root / std::to_string(year) / LogFileName(file, year);
}

std::tm CurrentLocalTm()
{
    return ToTm(FloorSeconds(NowTicks()), false);
}

int CurrentLocalYear()
{
    return CurrentLocalTm().tm_year + 1900;
}

int LogYear(int year)
{
    return year != 0 ? year : CurrentLocalYear();
}

std::string LogTimestampText(const std::tm& local_time)
{
    return FormatTm("%m/%d/%Y %T", local_time);
}

void WriteLogTimestamp(std::ostream& out)
{
    out << LogTimestampText(CurrentLocalTm());
}

ParsedLogLine ParseLogTimestamp(std::string_view line)
{
    const std::string_view text = TrimCSpace(line);
    std::array<int, 6> numbers{};
    ParsedLogLine result;
    ScanResult scan = ScanBackward(text, numbers, result.rest);
    // A message may end in digits: "03/14/2026 13:45:07, Reset 5" yields 5 backward, then meets a
    // letter and is Absent, so the forward scan decides. It overwrites all six numbers when it
    // succeeds.
    if (scan == ScanResult::Absent)
        scan = ScanForward(text, numbers, result.rest);
    if (scan != ScanResult::Found)
        return {};

    const auto [month, day, year, hour, minute, second] = numbers;
    std::tm tm{};
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    // tm_year counts from 1900: 26 becomes 2026 and is stored as 126, and 2026 gives the same.
    tm.tm_year = (year < 100 ? 2000 + year : year) - 1900;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    const std::time_t time = std::mktime(&tm);
    if (time == static_cast<std::time_t>(-1))
        return {};
    result.ok = true;
    result.time = time;
    // Copied only after mktime, which writes the normalised fields back into `tm`.
    result.local = tm;
    return result;
}

}  // namespace ovra
