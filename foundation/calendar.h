#pragma once

#include "foundation/time_ticks.h"

#include <compare>
#include <cstdint>
#include <ctime>
#include <optional>

namespace ovra {

// A date in 32 bits: the year as a signed 16-bit number in the low half, the
// month 1-12 in bits 16-23, the day 1-31 in bits 24-31. The packed value 0
// means "no date"; it is what an unreadable date text gives. The constructor
// cuts each field to its bit width.
class CalendarDate {
public:
    constexpr CalendarDate() = default;
    constexpr CalendarDate(int year, int month, int day)
        : packed_(static_cast<std::uint32_t>(static_cast<std::uint16_t>(year)) |
                  (static_cast<std::uint32_t>(static_cast<std::uint8_t>(month)) << 16) |
                  (static_cast<std::uint32_t>(static_cast<std::uint8_t>(day)) << 24))
    {
    }

    static constexpr CalendarDate FromPacked(std::uint32_t packed)
    {
        CalendarDate date;
        date.packed_ = packed;
        return date;
    }

    constexpr std::uint32_t Packed() const { return packed_; }
    constexpr int Year() const { return static_cast<std::int16_t>(packed_ & 0xFFFFu); }
    constexpr int Month() const { return static_cast<int>((packed_ >> 16) & 0xFFu); }
    constexpr int Day() const { return static_cast<int>(packed_ >> 24); }
    constexpr bool IsNone() const { return packed_ == 0; }

    constexpr bool operator==(const CalendarDate&) const = default;
    // Orders by year, month, day (not by the packed value, whose low half is the year).
    constexpr std::strong_ordering operator<=>(const CalendarDate& other) const
    {
        if (auto c = Year() <=> other.Year(); c != 0)
            return c;
        if (auto c = Month() <=> other.Month(); c != 0)
            return c;
        return Day() <=> other.Day();
    }

private:
    std::uint32_t packed_ = 0;
};

// A date and the time since its start in ticks, sub-second part included.
struct DateAndTimeOfDay {
    CalendarDate date;
    Ticks time_of_day = 0;

    bool operator==(const DateAndTimeOfDay&) const = default;
};

// Days from 1970-01-01 to the date in the proleptic Gregorian calendar. A
// month outside 1-12 carries into the year and a day outside the month into
// the following or preceding days, so every input has a defined answer.
std::int64_t DaysFromCivil(int year, int month, int day);

// The date of day number `days` (day 0 = 1970-01-01). Years outside the
// 16-bit range are cut to it; no tick value reaches them.
CalendarDate CivilFromDays(std::int64_t days);

// UTC: the date of floor(t / one day) and the time since that day's start.
DateAndTimeOfDay ToUtcDateAndTime(Ticks t);

// The exact inverse of ToUtcDateAndTime; saturates at the ends of the tick range.
Ticks FromUtcDateAndTime(CalendarDate date, Ticks time_of_day);
Ticks FromUtcDateAndTime(const DateAndTimeOfDay& value);

// Local time of the C runtime's zone and its daylight-saving rules. The time
// of day is the local clock reading (hour, minute, second) plus the sub-second
// ticks, so on a daylight-saving day it is not the time elapsed since midnight.
// A time the runtime cannot convert is given in UTC.
DateAndTimeOfDay ToLocalDateAndTime(Ticks t);

// The time whose local date and clock reading these are; the runtime decides
// whether daylight saving applies, and hours of 24 or more carry into the
// following days. A date the runtime cannot convert is read as UTC.
Ticks FromLocalDateAndTime(CalendarDate date, Ticks time_of_day);
Ticks FromLocalDateAndTime(const DateAndTimeOfDay& value);

// The runtime's broken-down time: UTC when `utc` is set, else local. A time
// the runtime cannot convert gives a zeroed struct tm.
std::tm ToTm(std::time_t time, bool utc);

// The 16-bit date and time words of the MS-DOS file-time format; absent
// when out of range. DosTimeOf accepts exactly 24 h and packs hour 24.
std::optional<std::uint16_t> DosDateOf(CalendarDate date);
std::optional<std::uint16_t> DosTimeOf(Ticks time_of_day);
std::optional<std::uint16_t> LocalDosDate(Ticks t);
std::optional<std::uint16_t> LocalDosTime(Ticks t);

}  // namespace ovra
