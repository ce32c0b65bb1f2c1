#pragma once

#include "foundation/calendar.h"
#include "foundation/time_ticks.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace ovra {

// The short texts in which the station shows and reads durations, clock
// times and dates. Seconds are split by truncating division; "{:02}" pads to
// two digits and keeps a sign, so negative inputs give texts like "0:-5".
// Readers never fail: what cannot be read counts as 0.

// "M:SS" below one hour, "H:MM:SS" from one hour to 24 h, "--:--:--" above.
std::string FormatDuration(std::int64_t seconds);

// "HH<sep>MM<sep>SS" up to 24 h, "--<sep>--<sep>--" above.
std::string FormatClockTime(std::int64_t seconds, char separator);

// "M<sep>SS" and "MM<sep>SS" of seconds / 60 and seconds % 60.
std::string FormatMinutesSeconds(std::int32_t seconds, char separator);
std::string FormatMinutesSeconds02(std::int32_t seconds, char separator);

// Up to three fields, separated by any run of '-', '.' or ':': "S", "M:S" or
// "H:M:S"; a fourth field is ignored. Each field is an unsigned 32-bit number
// (0 when it does not fit). A character that is neither digit nor separator
// closes a field without being consumed, so "90s" reads as 90 hours.
std::int64_t ParseDuration(std::string_view text);

// (H * 60 + M) * 60 for "H<sep>M"; 0 when the separator is missing or either
// side does not start with digits or exceeds 32 bits.
std::int64_t ParseHoursMinutes(std::string_view text, char separator);

// "{:.2f}" of minutes when `minutes` is set ("1.50" for 90), else the seconds.
std::string FormatTimeValue(std::int64_t seconds, bool minutes);

// With `minutes`: a decimal number of minutes (C strtod syntax, read in the C
// locale) times 60, truncated and clamped to 32 bits, NaN giving 0. Without:
// a base-10 integer as a 32-bit strtol reads it. No number gives 0.
std::int64_t ParseTimeValue(std::string_view text, bool minutes);
// The same, but minutes times 60 are rounded to the nearest second, so that
// a value FormatTimeValue wrote (two decimals) reads back as the seconds it
// came from: "0.83" gives 50, where ParseTimeValue gives 49.
std::int64_t ParseTimeValueRounded(std::string_view text, bool minutes);

// "MM<sep>DD<sep>YYYY"; the short form writes year % 100 unpadded (2005 gives "5").
std::string FormatDateMDY(CalendarDate date, char separator);
std::string FormatDateMDYShort(CalendarDate date, char separator);

// "YYYY-MM-DD".
std::string FormatDateIso(CalendarDate date);

// Month first, fields separated by runs of '/', '-' or '.'. A missing year is
// 2000 and a year below 100 has 2000 added. The result is the date when the
// month is 1-12, the day 1-31 (not checked against the month: 2/31/2024 is
// accepted) and the year 1970-9999; else the "no date" 0.
CalendarDate ParseDateMDY(std::string_view text);

// {ParseDateMDY(date), ParseDuration(time) in ticks}. A time too large for
// the tick range (some 29,000 years) saturates to its largest value.
DateAndTimeOfDay ParseDateTime(std::string_view date_text, std::string_view time_text);

// The C strftime expansion (current C locale). An expansion that stays empty
// however large the buffer (an empty format, or conversions that expand to
// nothing) or would exceed 1 MiB gives an empty text.
std::string FormatTm(const char* format, const std::tm& time);
std::string FormatTimeT(const char* format, std::time_t time, bool utc);

// English names, whatever the global C or C++ locale: the servers' file
// names and the station's axis texts spell months and weekdays this way on
// every installation. "Jan".."Dec" for months 1-12, "Sun".."Sat" for weekdays
// 0-6 (as struct tm counts them); an empty text outside those ranges.
std::string_view EnglishMonthAbbreviation(int month);
std::string_view EnglishWeekdayAbbreviation(int weekday);

// strftime's conversions %a %b %d %H %I %m %M %p %S %y %Y and %% with the
// English names above and "AM"/"PM". A '#' after the '%' drops the leading
// zeros of a number, as on Windows ("%#d" of the 5th gives "5", "%#I" of
// 06:00 gives "6"); glibc's strftime has no such flag. Any other conversion,
// and a '%' at the end, is copied as it stands. Out-of-range fields give an
// empty name or their plain number, never a failure.
std::string FormatEnglishTm(std::string_view format, const std::tm& time);

// The date as "{:%b%d}": English month abbreviation and two-digit day ("Mar05").
std::string FormatMonthDay(CalendarDate date);

}  // namespace ovra
