#pragma once

#include "foundation/time_ticks.h"

#include <ctime>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace ovra {

// The yearly log files below "_LOGFILES". The error log lies in "_LOGFILES"
// itself; every other kind in the year's folder ("_LOGFILES/2026").
enum class LogFile : std::uint8_t {
    Error,
    Reset,
    Transfer,
    Email,
    Relay,
    Shift,
};

// "ErrorLog-{}.SYS", "ResetLog-{}.SYS", "LOGFILE-{}.SYS", "EmailLog-{}.SYS",
// "RelayLog-{}.SYS", "ShiftLog-{}.SYS" with the year.
std::string LogFileName(LogFile file, int year);

// Paths below a given "_LOGFILES" folder; the year is taken as given.
std::filesystem::path LogFilePathIn(const std::filesystem::path& log_root, LogFile file, int year);

// The injectable clock's current time as local broken-down time, and its year.
std::tm CurrentLocalTm();
int CurrentLocalYear();
// `year` when it is not 0, else the current local year.
int LogYear(int year);
// The timestamp of a log line: local time as "%m/%d/%Y %T" (03/14/2026 13:45:07).
std::string LogTimestampText(const std::tm& local_time);
// Writes the timestamp of the current local time (injectable clock).
void WriteLogTimestamp(std::ostream& out);

// The timestamp read back from a log line: at its end (the transfer log) or,
// failing that, at its start (every other log).
struct ParsedLogLine {
    bool ok = false;
    std::time_t time = 0;   // local time of the six numbers (mktime, DST left to it)
    std::tm local{};        // the same time as mktime normalised it ("13/40/2026" is 02/09/2027)
    std::string_view rest;  // the line without the timestamp and its separator
};

// Six numbers month, day, year, hour, minute, second, separated by one of
// " :/-" and blanks; a year below 100 is 2000 + year. Fails (ok false) when
// neither end holds six numbers, a number does not fit 32 bits, or mktime
// rejects the time. The rest views `line`.
ParsedLogLine ParseLogTimestamp(std::string_view line);

}  // namespace ovra
