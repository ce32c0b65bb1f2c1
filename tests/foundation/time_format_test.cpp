/*
 * Pins down the text forms of durations, clock times and dates, and the lenient parsers that read
 * such texts. Odd outcomes, such as a minus sign inside a field, are held as fixed behaviour.
 * Unreadable input yields zero or an empty date, while oversized values are clamped, shown as
 * dashes or read as zero, depending on the function. FormatEnglishTm ignores the locale and
 * FormatTm follows the C library's, so the two are compared under both kinds of locale.
 */
#include "foundation/time_format.h"

#include "tests/support/foreign_locale.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <limits>
#include <string>

namespace ovra {
namespace {

TEST(TimeFormat, Durations)
{
    // Below 3600 the form is minutes and seconds, up to and including 86400 it is hours, minutes
    // and seconds, and beyond that dashes. Division truncates toward zero, so -5 splits into 0
    // minutes and -5 seconds; -3600 is below the hour limit and shows as -60 minutes.
    const struct {
        std::int64_t seconds;
        const char* text;
    } cases[] = {
        {0, "0:00"},          {59, "0:59"},          {3599, "59:59"},          {3600, "1:00:00"},
        {3723, "1:02:03"},    {86400, "24:00:00"},   {86401, "--:--:--"},      {-5, "0:-5"},
        {-3600, "-60:00"},    {std::numeric_limits<std::int64_t>::max(), "--:--:--"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDuration(c.seconds), c.text) << c.seconds;
}

TEST(TimeFormat, ClockTimesAndMinutesSeconds)
{
    EXPECT_EQ(FormatClockTime(0, '.'), "00.00.00");
    EXPECT_EQ(FormatClockTime(3723, ':'), "01:02:03");
    EXPECT_EQ(FormatClockTime(86400, '.'), "24.00.00");
    EXPECT_EQ(FormatClockTime(90000, '.'), "--.--.--");
    EXPECT_EQ(FormatClockTime(-5, ':'), "00:00:-5");

    EXPECT_EQ(FormatMinutesSeconds(125, ':'), "2:05");
    EXPECT_EQ(FormatMinutesSeconds02(125, ':'), "02:05");
    EXPECT_EQ(FormatMinutesSeconds(5, '.'), "0.05");
    EXPECT_EQ(FormatMinutesSeconds02(6000, '.'), "100.00");
    EXPECT_EQ(FormatMinutesSeconds(-125, ':'), "-2:-5");
    // -2147483648 / 60 truncates to -35791394 and leaves -8. Negating the smallest 32-bit value
    // first would overflow.
    EXPECT_EQ(FormatMinutesSeconds(std::numeric_limits<std::int32_t>::min(), ':'), "-35791394:-8");
}

TEST(TimeFormat, ParseDurationFieldsAndQuirks)
{
    // A separator with another field after it multiplies what came before by 60, so 2.5 is 2 * 60
    // + 5 = 125, not two and a half. A leading or trailing separator adds no field, which is why
    // "2:" stays at 2 and "-5" loses its sign.
    const struct {
        const char* text;
        std::int64_t seconds;
    } cases[] = {
        {"45", 45},
        {"  12", 12},
        {"2:05", 125},
        {"2.5", 125},
        {"1.5", 65},
        {"1:02:03", 3723},
        {"1:02:03:04", 3723},  // a fourth field is ignored
        {"1::-.2", 62},        // a run of separators is one
        {"2:", 2},
        {"-5", 5},
        {":5", 5},
        {"90s", 90 * 3600},  // the letter closes two empty fields
        {"1 2", 3600},       // so does a blank
        {"abc", 0},
        {"", 0},
        {"   ", 0},
        {"99999999999:5", 5},  // a field beyond 32 bits counts as 0
        {"4294967295", 4294967295},
        {"4294967295:4294967295:4294967295", (4294967295LL * 60 + 4294967295LL) * 60 + 4294967295LL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDuration(c.text), c.seconds) << '"' << c.text << '"';
}

TEST(TimeFormat, ParseHoursMinutes)
{
    // This form is stricter than ParseDuration: digits must stand directly on both sides of the
    // separator, and a field beyond 32 bits makes the whole result 0. 12h30 gives 12 * 3600 + 30 *
    // 60 = 45000. A result of 0 does not tell a failure from a real 0:0.
    const struct {
        const char* text;
        char separator;
        std::int64_t seconds;
    } cases[] = {
        {"1:30", ':', 5400},
        {"12h30", 'h', 45000},
        {"1:30:45", ':', 5400},
        {"0:0", ':', 0},
        {"4294967295:59", ':', (4294967295LL * 60 + 59) * 60},
        {"130", ':', 0},
        {":30", ':', 0},
        {"1:", ':', 0},
        {" 1:30", ':', 0},
        {"1: 30", ':', 0},
        {"4294967296:0", ':', 0},
        {"1:4294967296", ':', 0},
        {"", ':', 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseHoursMinutes(c.text, c.separator), c.seconds) << '"' << c.text << '"';
}

TEST(TimeFormat, TimeValuesInSecondsOrMinutes)
{
    EXPECT_EQ(FormatTimeValue(90, true), "1.50");
    EXPECT_EQ(FormatTimeValue(1, true), "0.02");
    EXPECT_EQ(FormatTimeValue(-30, true), "-0.50");
    EXPECT_EQ(FormatTimeValue(90, false), "90");

    constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
    // Text is read up to the first character that does not fit, minutes are multiplied by 60 and
    // the result is truncated: 0.999 * 60 = 59.94 gives 59. Values outside 32 bits are clamped,
    // infinity included, and NaN gives 0. With minutes false the text is read as an integer, so
    // 1.5 stops at the point.
    const struct {
        const char* text;
        bool minutes;
        std::int64_t seconds;
    } cases[] = {
        {"1.5", true, 90},
        {"  -2.5", true, -150},
        {"0.999", true, 59},
        {"1e3", true, 60000},
        {"1,5", true, 60},  // the decimal point is '.', whatever the locale
        {"1e300", true, kMax32},
        {"-1e300", true, kMin32},
        {"inf", true, kMax32},
        {"nan", true, 0},
        {"abc", true, 0},
        {"", true, 0},
        {"90", false, 90},
        {" -42x", false, -42},
        {"1.5", false, 1},
        {"99999999999", false, kMax32},
        {"-99999999999", false, kMin32},
        {"", false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseTimeValue(c.text, c.minutes), c.seconds) << '"' << c.text << '"' << c.minutes;
}

// Every limit FormatTimeValue shows in minutes reads back as the seconds it
// came from; truncation loses one second on many of them (50 s is "0.83").
TEST(TimeFormat, RoundedTimeValuesReadBackWhatWasShown)
{
    EXPECT_EQ(ParseTimeValue("0.83", true), 49);
    // Two decimals are off by at most 0.005 minutes, or 0.3 seconds. That is under half a second,
    // so rounding lands on the original: 50 shows as 0.83, reads as 49.8 and rounds to 50.
    for (std::int64_t seconds = -3600; seconds <= 3600; ++seconds)
        ASSERT_EQ(ParseTimeValueRounded(FormatTimeValue(seconds, true), true), seconds) << seconds;

    constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();
    const struct {
        const char* text;
        bool minutes;
        std::int64_t seconds;
    } cases[] = {
        {"0.999", true, 60}, {"abc", true, 0},    {"1e9", true, kMax32}, {"nan", true, 0},
        {"-5", true, -300},  {"1.5", false, 1},   {"abc", false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseTimeValueRounded(c.text, c.minutes), c.seconds) << '"' << c.text << '"' << c.minutes;
}

TEST(TimeFormat, DateTexts)
{
    EXPECT_EQ(FormatDateMDY(CalendarDate(2024, 3, 5), '/'), "03/05/2024");
    EXPECT_EQ(FormatDateMDY(CalendarDate(2024, 12, 25), '-'), "12-25-2024");
    EXPECT_EQ(FormatDateMDYShort(CalendarDate(2026, 3, 5), '/'), "03/05/26");
    // The short year is the remainder by 100 without padding, so 2005 prints as 5.
    EXPECT_EQ(FormatDateMDYShort(CalendarDate(2005, 3, 5), '/'), "03/05/5");
    EXPECT_EQ(FormatDateIso(CalendarDate(2024, 3, 5)), "2024-03-05");
    EXPECT_EQ(FormatDateIso(CalendarDate(5, 1, 9)), "5-01-09");
    EXPECT_EQ(FormatDateMDY(CalendarDate(), '/'), "00/00/0");
}

TEST(TimeFormat, ParseDateMDY)
{
    // A year of 99 or less has 2000 added, so 99 becomes 2099 and a year read as 0 becomes 2000.
    // The result must then lie in 1970 to 9999. Empty braces stand for the default date, which is
    // the answer when the month or day is absent or out of range.
    const struct {
        const char* text;
        CalendarDate date;
    } cases[] = {
        {"3/5/2024", {2024, 3, 5}},
        {"  7.4.2024", {2024, 7, 4}},
        {"03-05-2024x", {2024, 3, 5}},
        {"3//5//2024", {2024, 3, 5}},
        {"12/31/99", {2099, 12, 31}},
        {"3/5/24", {2024, 3, 5}},
        {"3/5", {2000, 3, 5}},
        {"3/5/", {2000, 3, 5}},
        {"3/5/abc", {2000, 3, 5}},          // a year without digits reads as 0
        {"3/5/99999999999", {2000, 3, 5}},  // so does one beyond 32 bits
        {"2/31/2024", {2024, 2, 31}},       // the day is not checked against its month
        {"1/1/1970", {1970, 1, 1}},
        {"12/31/9999", {9999, 12, 31}},
        {"1-2-1969", {}},
        {"3/5/10000", {}},
        {"13/1/2024", {}},
        {"0/1/2024", {}},
        {"1/32/2024", {}},
        {"1/0/2024", {}},
        {"-3/5/2024", {}},
        {"3", {}},
        {"3/", {}},
        {"/5/2024", {}},
        {"", {}},
        {"   ", {}},
        {"x", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDateMDY(c.text), c.date) << '"' << c.text << '"';
}

TEST(TimeFormat, ParseDateTimeCombinesBothTexts)
{
    EXPECT_EQ(ParseDateTime("3/5/2024", "1:02:03"), (DateAndTimeOfDay{{2024, 3, 5}, 3723 * kTicksPerSecond}));
    // An unreadable date passes on as "no date".
    EXPECT_EQ(ParseDateTime("bad", "12"), (DateAndTimeOfDay{{}, 12 * kTicksPerSecond}));
    // Three 32-bit fields overflow the tick range: the time saturates.
    constexpr Ticks kLargest = std::numeric_limits<Ticks>::max() / kTicksPerSecond * kTicksPerSecond;
    // kLargest is a whole number of seconds, not the raw limit, since its integer division drops
    // the part below one second.
    EXPECT_EQ(ParseDateTime("1/1/24", "4294967295:4294967295:4294967295").time_of_day, kLargest);
    // Fields above 59 are accepted as they are: the sum is 356400 + 5940 + 99 = 362439 seconds,
    // longer than a day.
    EXPECT_EQ(ParseDateTime("1/1/24", "99:99:99").time_of_day, (99 * 3600 + 99 * 60 + 99) * kTicksPerSecond);
    EXPECT_EQ(ParseDateTime("", "4294967295:59:59").time_of_day, kLargest);
    EXPECT_EQ(ParseDateTime("", "2222222222h").time_of_day, kLargest);  // a letter closes the hours
}

std::tm LocalTm(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving time applies, so the caller
    // need not know the season.
    t.tm_isdst = -1;
    std::mktime(&t);  // fills in the weekday
    return t;
}

TEST(TimeFormat, EnglishTextsWhateverTheLocale)
{
    const std::tm tuesday = LocalTm(2024, 3, 5, 6, 5, 9);
    const auto check = [&](const char* where) {
        EXPECT_EQ(FormatEnglishTm("%#d %a %b %Y", tuesday), "5 Tue Mar 2024") << where;
        EXPECT_EQ(FormatEnglishTm("%#I:%M:%S %p", tuesday), "6:05:09 AM") << where;
        EXPECT_EQ(FormatMonthDay(CalendarDate(2024, 3, 5)), "Mar05") << where;
        EXPECT_EQ(FormatMonthDay(CalendarDate(2024, 12, 31)), "Dec31") << where;
    };
    check("C locale");
    // The object stays in scope to the end of the test, so the checks after it run under the
    // foreign locale. The second round comes before the skip, so it still counts when the C
    // library's locale could not be switched.
    test::ForeignLocale foreign;
    check("foreign locale");
    if (!foreign.CLocaleSwitched())
        GTEST_SKIP() << "no German decimal-comma C locale could be set; checked the C++ global locale only";
    // The C library itself now speaks German, which the texts above ignore.
    EXPECT_EQ(FormatTm("%b", tuesday), "Mrz");
}

TEST(TimeFormat, EnglishTmConversions)
{
    const std::tm evening = LocalTm(2009, 12, 31, 23, 7, 0);
    const std::tm midnight = LocalTm(2024, 1, 7, 0, 0, 0);
    const std::tm noon = LocalTm(2024, 1, 7, 12, 30, 5);
    const struct {
        const std::tm& time;
        const char* format;
        const char* text;
    } cases[] = {
        {evening, "%d.%m.%y %H:%M:%S", "31.12.09 23:07:00"},
        {evening, "%#m/%#d/%#y %#H:%#M:%#S", "12/31/9 23:7:0"},
        {evening, "%I %p %a %b", "11 PM Thu Dec"},
        {midnight, "%I:%M %p %#I %a", "12:00 AM 12 Sun"},
        {noon, "%I:%M:%S %p", "12:30:05 PM"},
        {noon, "100%% %Y", "100% 2024"},
        {noon, "%Q %#Q %E", "%Q %#Q %E"},  // unknown conversions stand as written
        {noon, "end %", "end %"},
        {noon, "end %#", "end %#"},
        {noon, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatEnglishTm(c.format, c.time), c.text) << c.format;

    // Fields out of range give empty names or plain numbers.
    std::tm odd{};
    // tm_mon counts from 0, so 12 is past December. EnglishMonthAbbreviation counts from 1
    // instead, while weekdays run from 0 for Sunday to 6 for Saturday.
    odd.tm_mon = 12;
    odd.tm_wday = -1;
    odd.tm_mday = 123;
    odd.tm_hour = -3;
    EXPECT_EQ(FormatEnglishTm("[%b][%a][%d][%I]", odd), "[][][123][-3]");
    EXPECT_EQ(EnglishMonthAbbreviation(0), "");
    EXPECT_EQ(EnglishMonthAbbreviation(1), "Jan");
    EXPECT_EQ(EnglishWeekdayAbbreviation(6), "Sat");
    EXPECT_EQ(EnglishWeekdayAbbreviation(7), "");
}

// Under the C locale the English texts are strftime's, conversion for conversion.
TEST(TimeFormat, EnglishTmAgreesWithStrftimeInTheCLocale)
{
    // The factors keep the fields in range, at most day 24, minute 48 and second 40, so none
    // spills over into the next when mktime normalises them.
    for (int month = 1; month <= 12; ++month) {
        for (int hour = 0; hour < 24; hour += 5) {
            const std::tm t = LocalTm(2023, month, month * 2, hour, month * 4, hour * 2);
            const char* format = "%a %b %d %H %I %m %M %p %S %y %Y %%";
            EXPECT_EQ(FormatEnglishTm(format, t), FormatTm(format, t)) << month << ' ' << hour;
        }
    }
}

TEST(TimeFormat, FormatTmExpandsStrftime)
{
    const std::tm epoch = ToTm(0, true);
    EXPECT_EQ(FormatTm("%m/%d/%Y %T", epoch), "01/01/1970 00:00:00");
    EXPECT_EQ(FormatTm("%Y-%m", epoch), "1970-01");

    // Longer than the first 256-byte attempt.
    std::string format;
    for (int i = 0; i < 100; ++i)
        format += "%Y-%m-%d ";
    const std::string text = FormatTm(format.c_str(), epoch);
    EXPECT_EQ(text.size(), 1100u);
    EXPECT_EQ(text.substr(0, 22), "1970-01-01 1970-01-01 ");

    // Fields out of range still give a text.
    std::tm odd{};
    odd.tm_mon = 99;
    odd.tm_wday = -5;
    odd.tm_yday = 5000;
    EXPECT_FALSE(FormatTm("%a %b %c %j %m", odd).empty());
}

TEST(TimeFormat, FormatTmOfAnEmptyExpansionEnds)
{
    // strftime returns 0 both for an empty result and for a buffer that is too small, so growing
    // the buffer until it succeeds would never end on an empty format. The growth therefore needs
    // a limit: 900000 characters still fit, 2000000 do not.
    const std::tm epoch = ToTm(0, true);
    EXPECT_EQ(FormatTm("", epoch), "");
    EXPECT_EQ(FormatTm(nullptr, epoch), "");
    // glibc expands every conversion to something, but a field width can
    // ask for more than the growth allows; that ends as an empty text too.
    EXPECT_EQ(FormatTm("%300Y", epoch), std::string(296, '0') + "1970");
    EXPECT_EQ(FormatTm("%900000Y", epoch).size(), 900000u);
    EXPECT_EQ(FormatTm("%2000000Y", epoch), "");
}

TEST(TimeFormat, FormatTimeTInUtcOrLocal)
{
    // The zone must be in place before the local conversion. It is one hour ahead of UTC in
    // January, so one second before midnight UTC is 00:59:59 on the next day.
    test::ScopedTimeZone cet(test::kCentralEuropeTz);
    EXPECT_EQ(FormatTimeT("%m/%d/%Y %T", 86399, true), "01/01/1970 23:59:59");
    EXPECT_EQ(FormatTimeT("%m/%d/%Y %T", 86399, false), "01/02/1970 00:59:59");
    // The year of this time is too large for the int in std::tm. The text 1900 corresponds to a
    // tm_year of 0.
    EXPECT_EQ(FormatTimeT("%Y", std::numeric_limits<std::time_t>::max(), true), "1900");
}

}  // namespace
}  // namespace ovra
