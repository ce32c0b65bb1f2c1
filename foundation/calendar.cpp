#include "foundation/calendar.h"

#include <algorithm>
#include <limits>

namespace ovra {
namespace {

constexpr Ticks kMaxTicks = std::numeric_limits<Ticks>::max();
constexpr Ticks kMinTicks = std::numeric_limits<Ticks>::min();

constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

constexpr std::int64_t FloorMod(std::int64_t a, std::int64_t b)
{
    const std::int64_t r = a % b;
    return (r != 0 && ((r < 0) != (b < 0))) ? r + b : r;
}

// whole * unit + part, saturated to the tick range. The product alone may lie
// outside the range while the sum does not (the first day of the range
// starts before it), so the sum is formed in 128 bits.
Ticks ComposeTicks(std::int64_t whole, Ticks unit, Ticks part)
{
    const __int128 sum = static_cast<__int128>(whole) * unit + part;
    if (sum > kMaxTicks)
        return kMaxTicks;
    if (sum < kMinTicks)
        return kMinTicks;
    return static_cast<Ticks>(sum);
}

}  // namespace

// The civil-calendar algorithms count eras of 400 years (146097 days) from
// 0000-03-01, so that the leap day ends the counting year.
std::int64_t DaysFromCivil(int year, int month, int day)
{
    const std::int64_t months = static_cast<std::int64_t>(month) - 1;
    std::int64_t y = static_cast<std::int64_t>(year) + FloorDiv(months, 12);
    const std::int64_t m = FloorMod(months, 12) + 1;
    if (m <= 2)
        --y;
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t year_of_era = y - era * 400;
    const std::int64_t day_of_year = (153 * ((m + 9) % 12) + 2) / 5;
    const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468 + (static_cast<std::int64_t>(day) - 1);
}

CalendarDate CivilFromDays(std::int64_t days)
{
    static const std::int64_t first = DaysFromCivil(std::numeric_limits<std::int16_t>::min(), 1, 1);
    static const std::int64_t last = DaysFromCivil(std::numeric_limits<std::int16_t>::max(), 12, 31);
    const std::int64_t z = std::clamp(days, first, last) + 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const std::int64_t day_of_era = z - era * 146097;
    const std::int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::int64_t mp = (5 * day_of_year + 2) / 153;
    const std::int64_t day = day_of_year - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    return CalendarDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
}

DateAndTimeOfDay ToUtcDateAndTime(Ticks t)
{
    return {CivilFromDays(FloorDiv(t, kTicksPerDay)), UtcTimeOfDay(t)};
}

Ticks FromUtcDateAndTime(CalendarDate date, Ticks time_of_day)
{
    return ComposeTicks(DaysFromCivil(date.Year(), date.Month(), date.Day()), kTicksPerDay, time_of_day);
}

Ticks FromUtcDateAndTime(const DateAndTimeOfDay& value)
{
    return FromUtcDateAndTime(value.date, value.time_of_day);
}

DateAndTimeOfDay ToLocalDateAndTime(Ticks t)
{
    // Whole seconds and the sub-second part are both floored, so a time just
    // before 1970 keeps its place on the clock instead of jumping ahead.
    const std::int64_t seconds = FloorDiv(t, kTicksPerSecond);
    const Ticks sub_second = FloorMod(t, kTicksPerSecond);
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr)
        return ToUtcDateAndTime(t);
    const std::int64_t clock_seconds =
        static_cast<std::int64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec;
    return {CalendarDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
            clock_seconds * kTicksPerSecond + sub_second};
}

Ticks FromLocalDateAndTime(CalendarDate date, Ticks time_of_day)
{
    std::tm local{};
    local.tm_year = date.Year() - 1900;
    local.tm_mon = date.Month() - 1;
    local.tm_mday = date.Day();
    // Hours are not reduced modulo 24: mktime carries them into later days.
    // Minutes and seconds are floored, so a negative time of day counts back
    // from the date's start exactly.
    local.tm_hour = static_cast<int>(FloorDiv(time_of_day, kTicksPerHour));
    local.tm_min = static_cast<int>(FloorMod(FloorDiv(time_of_day, kTicksPerMinute), 60));
    local.tm_sec = static_cast<int>(FloorMod(FloorDiv(time_of_day, kTicksPerSecond), 60));
    local.tm_isdst = -1;
    // mktime's -1 is also a valid answer (one second before 1970 UTC); it sets
    // tm_wday only on success.
    local.tm_wday = -1;
    const std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1) && local.tm_wday == -1)
        return FromUtcDateAndTime(date, time_of_day);
    return ComposeTicks(static_cast<std::int64_t>(seconds), kTicksPerSecond, FloorMod(time_of_day, kTicksPerSecond));
}

Ticks FromLocalDateAndTime(const DateAndTimeOfDay& value)
{
    return FromLocalDateAndTime(value.date, value.time_of_day);
}

std::tm ToTm(std::time_t time, bool utc)
{
    std::tm result{};
    const std::tm* converted = utc ? gmtime_r(&time, &result) : localtime_r(&time, &result);
    if (converted == nullptr)
        return std::tm{};
    return result;
}

std::optional<std::uint16_t> DosDateOf(CalendarDate date)
{
    const int year = date.Year();
    const int month = date.Month();
    const int day = date.Day();
    if (year < 1980 || year > 2107 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    return static_cast<std::uint16_t>((year - 1980) * 512 + month * 32 + day);
}

std::optional<std::uint16_t> DosTimeOf(Ticks time_of_day)
{
    if (time_of_day < 0 || time_of_day > kTicksPerDay)
        return std::nullopt;
    const auto hour = time_of_day / kTicksPerHour;
    const auto minute = time_of_day % kTicksPerHour / kTicksPerMinute;
    const auto second = time_of_day % kTicksPerMinute / kTicksPerSecond;
    return static_cast<std::uint16_t>(hour * 2048 + minute * 32 + second / 2);
}

std::optional<std::uint16_t> LocalDosDate(Ticks t)
{
    return DosDateOf(ToLocalDateAndTime(t).date);
}

std::optional<std::uint16_t> LocalDosTime(Ticks t)
{
    return DosTimeOf(ToLocalDateAndTime(t).time_of_day);
}

}  // namespace ovra
