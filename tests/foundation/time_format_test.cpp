#include "foundation/time_format.h"

#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace ovra {
namespace {

TEST(TimeFormat, Durations)
{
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
    EXPECT_EQ(FormatMinutesSeconds(std::numeric_limits<std::int32_t>::min(), ':'), "-35791394:-8");
}

TEST(TimeFormat, ParseDurationFieldsAndQuirks)
{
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

TEST(TimeFormat, DateTexts)
{
    EXPECT_EQ(FormatDateMDY(CalendarDate(2024, 3, 5), '/'), "03/05/2024");
    EXPECT_EQ(FormatDateMDY(CalendarDate(2024, 12, 25), '-'), "12-25-2024");
    EXPECT_EQ(FormatDateMDYShort(CalendarDate(2026, 3, 5), '/'), "03/05/26");
    EXPECT_EQ(FormatDateMDYShort(CalendarDate(2005, 3, 5), '/'), "03/05/5");
    EXPECT_EQ(FormatDateIso(CalendarDate(2024, 3, 5)), "2024-03-05");
    EXPECT_EQ(FormatDateIso(CalendarDate(5, 1, 9)), "5-01-09");
    EXPECT_EQ(FormatDateMDY(CalendarDate(), '/'), "00/00/0");
}

TEST(TimeFormat, ParseDateMDY)
{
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
    test::ScopedTimeZone cet(test::kCentralEuropeTz);
    EXPECT_EQ(FormatTimeT("%m/%d/%Y %T", 86399, true), "01/01/1970 23:59:59");
    EXPECT_EQ(FormatTimeT("%m/%d/%Y %T", 86399, false), "01/02/1970 00:59:59");
    EXPECT_EQ(FormatTimeT("%Y", std::numeric_limits<std::time_t>::max(), true), "1900");
}

}  // namespace
}  // namespace ovra
