/*
 * Checks reading and writing of log timestamps and the names of the log files. Parsing finds six
 * numbers at either end of a line, turns them into a time through the local zone and returns the
 * remaining text. Writing takes the injected clock, so both directions need the zone pinned first
 * to give fixed results.
 */
#include "machines/log/log_files.h"

#include "foundation/clock.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ovra {
namespace {

// 03/14/2026 13:45:07 in Central European (winter) time.
constexpr std::time_t kMarch14 = 1773492307;

TEST(ParseLogTimestamp, ReadsEitherEndOfALine)
{
    test::ScopedTimeZone zone(test::kCentralEuropeTz);
    const struct {
        std::string_view line;
        std::time_t time;
        // The rest comes back without the comma and blanks that separated it from the timestamp.
        // Slashes and dashes are both accepted between the date parts, and a two-digit year such
        // as 26 is read as 2026.
        std::string_view rest;
    } cases[] = {
        {"03/14/2026 13:45:07, Connection lost", kMarch14, "Connection lost"},
        {"REMOTE DOWNLOAD from MILL file name: /nc/O1.NC 03/14/2026 13:45:07",
         kMarch14, "REMOTE DOWNLOAD from MILL file name: /nc/O1.NC"},
        {"  03/14/2026 13:45:07, padded \r\n", kMarch14, "padded"},
        {"03/14/26 13:45:07, short year", kMarch14, "short year"},
        {"03-14-2026 13:45:07 no comma", kMarch14, "no comma"},
        {"03/14/2026   13:45:07,text", kMarch14, "text"},
        {"03/14/2026 13:45:07", kMarch14, ""},
        {"text,03/14/2026 13:45:07", kMarch14, "text"},
        // A timestamp at the end wins over one at the start.
        {"01/01/2026 00:00:00, seen 03/14/2026 13:45:07", kMarch14, "01/01/2026 00:00:00, seen"},
        // Summer time is the C library's to decide: 08:00 CEST is 06:00 UTC.
        {"07/01/2026 08:00:00, summer", 1782885600, "summer"},
        // Out-of-range fields are normalised by mktime: month 13, day 40.
        {"13/40/2026 00:00:00, odd", 1802127600, "odd"},
    };
    for (const auto& c : cases) {
        const ParsedLogLine parsed = ParseLogTimestamp(c.line);
        // The assertion ends the test at a failed parse, so time and rest are compared only when
        // they were really read.
        ASSERT_TRUE(parsed.ok) << c.line;
        EXPECT_EQ(parsed.time, c.time) << c.line;
        EXPECT_EQ(parsed.rest, c.rest) << c.line;
    }

    // Month and day of an out-of-range timestamp come from the normalised time.
    const ParsedLogLine odd = ParseLogTimestamp("13/40/2026 00:00:00, odd");
    // tm_year counts from 1900 and tm_mon from 0, so this is February 9, 2027: day 40 of January
    // is 9 days past its 31.
    EXPECT_EQ(odd.local.tm_year, 127);
    EXPECT_EQ(odd.local.tm_mon, 1);
    EXPECT_EQ(odd.local.tm_mday, 9);
}

TEST(ParseLogTimestamp, RejectsLinesWithoutATimestampAndNumbersThatOverflow)
{
    test::ScopedTimeZone zone(test::kCentralEuropeTz);
    // The "Reset" line does hold six numbers (1, 2, 10, 0, 0, 5), but they are not laid out as a
    // date and time. An overflowing field rejects the line at either end.
    for (std::string_view line : {
             "",
             "   ",
             "no timestamp here",
             "03/14/2026 13:45, five numbers",
             "Reset S1 C2 IP: 10.0.0.5",
             "03/14/2026 13:45:99999999999, overflowing second",
             "99999999999/14/2026 13:45:07, overflowing month",
             "text 03/14/2026 13:45:99999999999",
         }) {
        EXPECT_FALSE(ParseLogTimestamp(line).ok) << line;
    }
}

TEST(LogTimestamp, WrittenFromTheInjectedClockInLocalTime)
{
    test::ScopedTimeZone zone(test::kCentralEuropeTz);
    // The added ticks stay just below one full second, so the text must still end in 07.
    ManualClock clock(kMarch14 * kTicksPerSecond + 9'999'999);  // fractions never round up
    ScopedClockOverride use_clock(clock);

    std::ostringstream out;
    WriteLogTimestamp(out);
    EXPECT_EQ(out.str(), "03/14/2026 13:45:07");
    EXPECT_EQ(CurrentLocalYear(), 2026);
    // 0 asks for the current year; another value is passed through unchanged.
    EXPECT_EQ(LogYear(0), 2026);
    EXPECT_EQ(LogYear(1999), 1999);

    // New Year's Eve 23:30 UTC is already next year in Central Europe.
    clock.Set(Ticks{1798759800} * kTicksPerSecond);
    // The override refers to the clock object, so setting the clock takes effect at once. Local
    // time is now 00:30 on January 1.
    EXPECT_EQ(CurrentLocalYear(), 2027);

    // The written form has whole seconds, and this clock value has no fraction, so nothing is lost
    // on the way back.
    const auto parsed = ParseLogTimestamp(LogTimestampText(CurrentLocalTm()) + ", round trip");
    EXPECT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.time, 1798759800);
}

TEST(LogFiles, NamesAndFolders)
{
    const std::filesystem::path root = "/data/_LOGFILES";
    // The error log lies directly in the root, while the others go into a folder named after the
    // year. The year is in the file name in both cases.
    const struct { LogFile file; const char* path; } cases[] = {
        {LogFile::Error, "/data/_LOGFILES/ErrorLog-2026.SYS"},
        {LogFile::Reset, "/data/_LOGFILES/2026/ResetLog-2026.SYS"},
        {LogFile::Transfer, "/data/_LOGFILES/2026/LOGFILE-2026.SYS"},
        {LogFile::Email, "/data/_LOGFILES/2026/EmailLog-2026.SYS"},
        {LogFile::Relay, "/data/_LOGFILES/2026/RelayLog-2026.SYS"},
        {LogFile::Shift, "/data/_LOGFILES/2026/ShiftLog-2026.SYS"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogFilePathIn(root, c.file, 2026), c.path);
}

}  // namespace
}  // namespace ovra
