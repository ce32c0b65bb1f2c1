/*
 * Checks the conversions between a signed tick count from 1970 and calendar fields, in UTC and
 * local time, along with struct tm and the packed DOS words. Expected ticks are mostly written as
 * a day number times kTicksPerDay plus a time of day, so they do not depend on the code under
 * test. Most conversions are run in both directions. Local results depend on the zone of the
 * process, so those tests set a ScopedTimeZone before the first conversion.
 */
#include "foundation/calendar.h"

#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <limits>

namespace ovra {
namespace {

using test::ScopedTimeZone;

constexpr Ticks kMax = std::numeric_limits<Ticks>::max();
constexpr Ticks kMin = std::numeric_limits<Ticks>::min();

// Does no range check or carry, so 49 hours gives a time of more than two days, and callers negate
// the result for times before midnight.
constexpr Ticks Hms(int h, int m, int s)
{
    return h * kTicksPerHour + m * kTicksPerMinute + s * kTicksPerSecond;
}

TEST(CalendarDate, PacksYearMonthDayIntoOneWord)
{
    // The year takes the low 16 bits, the month the next 8 and the day the top 8.
    EXPECT_EQ(CalendarDate(2024, 3, 5).Packed(), 2024u | (3u << 16) | (5u << 24));
    const CalendarDate bce(-1, 12, 31);
    // Year -1 is stored as 0xFFFF and must be sign-extended when read, or it would come back as
    // 65535.
    EXPECT_EQ(bce.Packed() & 0xFFFFu, 0xFFFFu);
    EXPECT_EQ(bce.Year(), -1);
    EXPECT_EQ(bce.Month(), 12);
    EXPECT_EQ(bce.Day(), 31);
    EXPECT_EQ(CalendarDate::FromPacked(CalendarDate(1999, 1, 31).Packed()), CalendarDate(1999, 1, 31));
    EXPECT_TRUE(CalendarDate().IsNone());
    EXPECT_EQ(CalendarDate().Packed(), 0u);
    // Chronological order, not the order of the packed words.
    EXPECT_LT(CalendarDate(2023, 12, 31), CalendarDate(2024, 1, 1));
    // Year -5 is stored as 0xFFFB, so comparing the years unsigned would put it after year 3.
    EXPECT_LT(CalendarDate(-5, 6, 1), CalendarDate(3, 1, 1));
}

TEST(Calendar, UtcConversionFollowsTheProlepticGregorianCalendar)
{
    // Day numbers count from 1970-01-01. For 2000-02-29, 30 years of 365 days plus 7 leap days
    // give 10957 for 1 January, and 31 + 28 more days give 11016.
    const struct {
        CalendarDate date;
        Ticks time_of_day;
        Ticks ticks;
    } cases[] = {
        {{1970, 1, 1}, 0, 0},
        {{1969, 12, 31}, 863'999'999'999, -1},
        {{1969, 12, 31}, 0, -kTicksPerDay},
        {{2000, 2, 29}, Hms(12, 0, 0), 11016 * kTicksPerDay + Hms(12, 0, 0)},
        {{2024, 3, 5}, Hms(10, 37, 20) + 1, 19787 * kTicksPerDay + Hms(10, 37, 20) + 1},
        {{1900, 3, 1}, 0, -25508 * kTicksPerDay},    // 1900 is no leap year
        {{2100, 3, 1}, 0, 47541 * kTicksPerDay},     // nor is 2100
        {{1600, 2, 29}, 0, -135081 * kTicksPerDay},  // 1600 is
        {{1, 1, 1}, 0, -719162 * kTicksPerDay},
        {{0, 3, 1}, 0, -719468 * kTicksPerDay},  // year 0 is a leap year
        {{-1, 12, 31}, 0, -719529 * kTicksPerDay},
        {{9999, 12, 31}, Hms(23, 59, 59), 2932896 * kTicksPerDay + Hms(23, 59, 59)},
    };
    for (const auto& c : cases) {
        // The split has to round down, not toward zero: tick -1 is day -1 with 863'999'999'999
        // ticks, not day 0 with a negative time.
        const DateAndTimeOfDay split = ToUtcDateAndTime(c.ticks);
        EXPECT_EQ(split.date, c.date) << c.ticks;
        EXPECT_EQ(split.time_of_day, c.time_of_day) << c.ticks;
        EXPECT_EQ(FromUtcDateAndTime(c.date, c.time_of_day), c.ticks) << c.ticks;
        EXPECT_EQ(FromUtcDateAndTime(split), c.ticks) << c.ticks;
    }
}

TEST(Calendar, UtcConversionIsExactOverTheWholeTickRange)
{
    for (const Ticks t : {kMin, kMin + 1, kMax - 1, kMax, Ticks{-1}, Ticks{1}}) {
        const DateAndTimeOfDay split = ToUtcDateAndTime(t);
        EXPECT_GE(split.time_of_day, 0);
        EXPECT_LT(split.time_of_day, kTicksPerDay);
        // kMin falls on day -10675200, whose midnight lies below the tick range. Multiplying the
        // day out first would overflow although the final sum fits.
        EXPECT_EQ(FromUtcDateAndTime(split), t);
    }
    EXPECT_EQ(ToUtcDateAndTime(kMax).date.Year(), 31197);
    EXPECT_EQ(ToUtcDateAndTime(kMin).date.Year(), -27258);
    // Dates past the tick range saturate instead of overflowing.
    EXPECT_EQ(FromUtcDateAndTime(CalendarDate(32767, 12, 31), 0), kMax);
    EXPECT_EQ(FromUtcDateAndTime(CalendarDate(-32768, 1, 1), 0), kMin);
    // Here the date alone fits, and only adding the time of day passes the end.
    EXPECT_EQ(FromUtcDateAndTime(CalendarDate(2024, 1, 1), kMax), kMax);
}

TEST(Calendar, FieldsOutsideTheirRangeCarry)
{
    EXPECT_EQ(DaysFromCivil(2024, 13, 1), DaysFromCivil(2025, 1, 1));
    // Month 0 is December of the year before, and day 0 below is the last day of the previous
    // month.
    EXPECT_EQ(DaysFromCivil(2024, 0, 1), DaysFromCivil(2023, 12, 1));
    EXPECT_EQ(DaysFromCivil(2024, 3, 0), DaysFromCivil(2024, 2, 29));
    // 2024 is a leap year, so 31 February is two days after the 29th, 2 March.
    EXPECT_EQ(DaysFromCivil(2024, 2, 31), DaysFromCivil(2024, 3, 2));
    // Month 255 lies 254 months after January 2024, that is 21 years and 2 months, so March 2045;
    // day 255 adds 254 days to the first.
    EXPECT_EQ(DaysFromCivil(2024, 255, 255), DaysFromCivil(2045, 3, 1) + 254);
    // The "no date" word still has a defined time, one day and a month before year 0.
    EXPECT_EQ(FromUtcDateAndTime(CalendarDate(), 0), FromUtcDateAndTime(CalendarDate(-1, 11, 30), 0));
}

TEST(Calendar, LocalTimeIsTheClockReadingAcrossDaylightSavingChanges)
{
    ScopedTimeZone cet(test::kCentralEuropeTz);
    const Ticks spring = 1711846800 * kTicksPerSecond;  // 2024-03-31 01:00:00 UTC
    const Ticks autumn = 1729990800 * kTicksPerSecond;  // 2024-10-27 01:00:00 UTC
    // The zone moves from UTC+1 to UTC+2 in spring, so the clock jumps from 01:59:59 to 03:00:00,
    // and in autumn it falls from 02:59:59 back to 02:00:00.
    const struct {
        const char* name;
        Ticks t;
        CalendarDate date;
        Ticks time_of_day;
    } cases[] = {
        {"last second of winter time", spring - kTicksPerSecond, {2024, 3, 31}, Hms(1, 59, 59)},
        {"first second of summer time", spring, {2024, 3, 31}, Hms(3, 0, 0)},
        {"last second of summer time", autumn - kTicksPerSecond, {2024, 10, 27}, Hms(2, 59, 59)},
        {"winter time again", autumn, {2024, 10, 27}, Hms(2, 0, 0)},
        {"sub-second ticks kept", spring + 1234567, {2024, 3, 31}, Hms(3, 0, 0) + 1234567},
        {"local date after the UTC date", 19787 * kTicksPerDay + Hms(23, 30, 0), {2024, 3, 6}, Hms(0, 30, 0)},
        // Both whole seconds and sub-second ticks floor before 1970.
        {"one tick before 1970", -1, {1970, 1, 1}, Hms(0, 59, 59) + 9'999'999},
        // (glibc applies daylight-saving rules only from 1970 on, so a winter day.)
        {"winter of 1960", -3639 * kTicksPerDay + Hms(23, 0, 0) + 5, {1960, 1, 16}, Hms(0, 0, 0) + 5},
    };
    for (const auto& c : cases) {
        // Tick -1 splits into second -1 and 9'999'999 ticks; one hour east of UTC that second
        // reads 00:59:59 on 1 January 1970.
        const DateAndTimeOfDay local = ToLocalDateAndTime(c.t);
        EXPECT_EQ(local.date, c.date) << c.name;
        EXPECT_EQ(local.time_of_day, c.time_of_day) << c.name;
        if (c.t != autumn) {  // 02:00 on that day is read twice; mktime may pick the other one
            EXPECT_EQ(FromLocalDateAndTime(local), c.t) << c.name;
        }
    }
}

TEST(Calendar, NegativeTimeJustBefore1970InUtc)
{
    ScopedTimeZone utc("UTC0");
    const DateAndTimeOfDay local = ToLocalDateAndTime(-1);
    EXPECT_EQ(local.date, CalendarDate(1969, 12, 31));
    EXPECT_EQ(local.time_of_day, kTicksPerDay - 1);
    // mktime answers -1 here, which is also its failure value.
    EXPECT_EQ(FromLocalDateAndTime(CalendarDate(1969, 12, 31), Hms(23, 59, 59)), -kTicksPerSecond);
    // Second -1 is -10'000'000 ticks, and the 9'999'999 ticks kept aside bring it to -1.
    EXPECT_EQ(FromLocalDateAndTime(local), -1);
}

TEST(Calendar, FromLocalCarriesHoursAndCountsBackForNegativeTimes)
{
    ScopedTimeZone eastern(test::kUsEasternTz);
    const CalendarDate day(2024, 3, 5);
    const Ticks midnight = FromLocalDateAndTime(day, 0);
    // Winter time there is five hours behind UTC, so local midnight is 05:00 UTC.
    EXPECT_EQ(midnight, FromUtcDateAndTime(day, Hms(5, 0, 0)));
    EXPECT_EQ(FromLocalDateAndTime(day, 24 * kTicksPerHour), FromLocalDateAndTime(CalendarDate(2024, 3, 6), 0));
    // 49:30 is two whole days and 01:30, so the date moves from the 5th to the 7th.
    EXPECT_EQ(FromLocalDateAndTime(day, Hms(49, 30, 0) + 5), FromLocalDateAndTime(CalendarDate(2024, 3, 7), Hms(1, 30, 0)) + 5);
    EXPECT_EQ(FromLocalDateAndTime(day, -1), midnight - 1);
    // A negative time counts back from local midnight, here to 22:59:59 on the day before.
    EXPECT_EQ(FromLocalDateAndTime(day, -Hms(1, 0, 1)), midnight - Hms(1, 0, 1));
    // Across the spring change the local day has 23 hours.
    EXPECT_EQ(FromLocalDateAndTime(CalendarDate(2024, 3, 11), 0) - FromLocalDateAndTime(CalendarDate(2024, 3, 10), 0),
              23 * kTicksPerHour);
    // Month 0 of year 0 is December of year -1, and day 0 of that is 30 November.
    EXPECT_EQ(FromLocalDateAndTime(CalendarDate(0, 0, 0), 0), FromLocalDateAndTime(CalendarDate(-1, 11, 30), 0));
}

TEST(Calendar, LocalConversionsSaturateAtTheEndsOfTheTickRange)
{
    ScopedTimeZone cet(test::kCentralEuropeTz);
    EXPECT_EQ(FromLocalDateAndTime(CalendarDate(32767, 12, 31), 0), kMax);
    EXPECT_EQ(FromLocalDateAndTime(CalendarDate(-32768, 1, 1), 0), kMin);
    EXPECT_EQ(FromLocalDateAndTime(CalendarDate(2024, 1, 1), kMax), kMax);
    // Local time is an hour ahead, and kMax plus an hour does not fit in Ticks, so the zone offset
    // cannot simply be added to the tick count.
    EXPECT_EQ(ToLocalDateAndTime(kMax).date.Year(), 31197);
    EXPECT_EQ(ToLocalDateAndTime(kMin).date.Year(), -27258);
}

TEST(Calendar, ToTmConvertsToUtcOrLocal)
{
    ScopedTimeZone cet(test::kCentralEuropeTz);
    // Takes whole seconds as a time_t, not ticks; tm_year counts from 1900, hence 70 for 1970.
    const std::tm utc = ToTm(0, true);
    EXPECT_EQ(utc.tm_year, 70);
    EXPECT_EQ(utc.tm_mday, 1);
    EXPECT_EQ(utc.tm_hour, 0);
    const std::tm local = ToTm(0, false);
    EXPECT_EQ(local.tm_hour, 1);
    // Beyond what a struct tm's int year can hold: a zeroed struct.
    const std::tm far = ToTm(std::numeric_limits<std::time_t>::max(), true);
    EXPECT_EQ(far.tm_year, 0);
    // Day 0 tells the zeroed struct from a real date, since tm_mday starts at 1 while tm_year 0 is
    // simply 1900.
    EXPECT_EQ(far.tm_mday, 0);
}

TEST(Calendar, DosDateWords)
{
    // The word is (year - 1980) * 512 + month * 32 + day, so 1980-01-01 gives 32 + 1 = 33. Seven
    // bits of year end at 2107. Each field is checked only against its own range, so 31 February
    // still gets a word.
    const struct {
        CalendarDate date;
        std::optional<std::uint16_t> word;
    } cases[] = {
        {{1980, 1, 1}, 33},
        {{2024, 3, 5}, 44 * 512 + 3 * 32 + 5},
        {{2024, 2, 31}, 44 * 512 + 2 * 32 + 31},
        {{2107, 12, 31}, 127 * 512 + 12 * 32 + 31},
        {{1979, 12, 31}, std::nullopt},
        {{2108, 1, 1}, std::nullopt},
        {{2024, 13, 1}, std::nullopt},
        {{2024, 0, 1}, std::nullopt},
        {{2024, 1, 0}, std::nullopt},
        {{2024, 1, 32}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DosDateOf(c.date), c.word) << c.date.Year() << "-" << c.date.Month() << "-" << c.date.Day();
}

TEST(Calendar, DosTimeWords)
{
    // The word is hours * 2048 + minutes * 32 + seconds / 2, so 21 seconds are stored as 10.
    // Exactly 24:00 is accepted as 24 * 2048 = 0xC000, but one tick more is not.
    const struct {
        Ticks time_of_day;
        std::optional<std::uint16_t> word;
    } cases[] = {
        {0, 0},
        {Hms(10, 37, 21) + 9'999'999, 10 * 2048 + 37 * 32 + 10},
        {Hms(23, 59, 59), 23 * 2048 + 59 * 32 + 29},
        {kTicksPerDay, 0xC000},
        {kTicksPerDay + 1, std::nullopt},
        {-1, std::nullopt},
        {kMin, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DosTimeOf(c.time_of_day), c.word) << c.time_of_day;
}

TEST(Calendar, LocalDosWordsUseTheLocalDate)
{
    ScopedTimeZone cet(test::kCentralEuropeTz);
    const Ticks t = 19787 * kTicksPerDay + Hms(23, 30, 0);  // 2024-03-05 23:30 UTC, 00:30 on the 6th in CET
    EXPECT_EQ(LocalDosDate(t), 44 * 512 + 3 * 32 + 6);
    EXPECT_EQ(LocalDosTime(t), 30 * 32);
    // Tick 0 is in 1970, before the first year a DOS date can hold.
    EXPECT_EQ(LocalDosDate(0), std::nullopt);
}

}  // namespace
}  // namespace ovra
