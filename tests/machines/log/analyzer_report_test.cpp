/*
 * Checks how reset-log lines become statistics per machine address and how these end up in a
 * plain-text report. The address of a machine and the one in a log line are both turned into a
 * 32-bit key, and an equal key joins the two; key 0 gathers what has no usable address. The report
 * runs through the machines by group and port, leaves out unconfigured names and prints statistics
 * where the key has an entry. Time zone, clock, folder and machine table are fixed by the
 * fixtures, because months, dates and averages depend on them.
 */
#include "machines/log/analyzer_report.h"

#include "foundation/app_path_configuration.h"
#include "foundation/clock.h"
#include "machines/log/logger.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace ovra {
namespace {

// 03/14/2026 13:45:07 in Central European (winter) time.
constexpr Ticks kMarch14 = Ticks{1773492307} * kTicksPerSecond;
// The first octet is in the top byte, so host 17 (0x11) in this network is 0xC0A80111.
constexpr std::uint32_t k192_168_1_0 = 0xC0A80100;
constexpr std::uint32_t k10_0_0_5 = 0x0A000005;

TEST(AnalyzerReportHelpers, NamesAddressesAndBaudRates)
{
    // An empty name, exactly "OPEN", or anything starting with "MCH " counts as unconfigured. The
    // space and the case matter: "MCH1" and "open" are real names.
    for (const char* name : {"", "OPEN", "MCH 1", "MCH 128", "MCH "})
        EXPECT_TRUE(IsUnconfiguredMachineName(name)) << name;
    for (const char* name : {"MCH1", "MCHX", "open", "OPEN 2", " MCH 1", "LATHE"})
        EXPECT_FALSE(IsUnconfiguredMachineName(name)) << name;

    EXPECT_EQ(FormatBaudRate(9600), "9600");
    EXPECT_EQ(FormatBaudRate(9999), "9999");
    // From 10000 upwards the rate is shown in thousands with one decimal, so 19200 becomes 19.2k,
    // while 9999 stays as it is.
    EXPECT_EQ(FormatBaudRate(10000), "10.0k");
    EXPECT_EQ(FormatBaudRate(19200), "19.2k");
    EXPECT_EQ(FormatBaudRate(38400), "38.4k");
    EXPECT_EQ(FormatBaudRate(115200), "115.2k");

    // A non-zero first argument wins and is written as a dotted address. Otherwise the second
    // stands alone as a host number, and two zeros give an empty string.
    EXPECT_EQ(FormatMachineAddress(k10_0_0_5, 17), "10.0.0.5");
    EXPECT_EQ(FormatMachineAddress(0xFFFFFFFF, 0), "255.255.255.255");
    EXPECT_EQ(FormatMachineAddress(0, 17), "17");
    EXPECT_EQ(FormatMachineAddress(0, 0), "");

    EXPECT_EQ(ResolveMachineAddress(k10_0_0_5, 17, k192_168_1_0), k10_0_0_5);
    // A bare host number needs a base network to become a full address. If either is zero the
    // result is 0, the key for "no address".
    EXPECT_EQ(ResolveMachineAddress(0, 17, k192_168_1_0), 0xC0A80111u);
    EXPECT_EQ(ResolveMachineAddress(0, 17, 0), 0u);
    EXPECT_EQ(ResolveMachineAddress(0, 0, k192_168_1_0), 0u);

    EXPECT_EQ(ConnectionKindName(ConnectionKind::Merrin), "Merrin");
    EXPECT_EQ(ConnectionKindName(static_cast<ConnectionKind>(9)), "Unknown");
    // The loop runs past the named kinds on purpose: 9, which is named "Unknown" above, must not
    // show a baud rate either.
    for (int kind = 0; kind < 10; ++kind)
        EXPECT_EQ(ShowsBaudRate(static_cast<ConnectionKind>(kind)), kind == 0 || kind == 1 || kind == 3 || kind == 6)
            << kind;
}

// Log times are local, so the zone is pinned before a line is parsed. map_ starts empty for each
// test and collects the lines that the test adds.
class ResetLineTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{test::kCentralEuropeTz};
    ResetStatisticsMap map_;
};

TEST_F(ResetLineTest, AddressesResolveToTheirKeys)
{
    struct Case {
        const char* line;
        std::uint32_t base;
        std::uint32_t key;
    };
    // A dotted address is used as it is and may be followed by text, but a wrong octet or a
    // missing one gives key 0. A bare number is reduced modulo 256 and placed in the base network,
    // where an endless digit run ends up as host 255. No digits at all count as host 0, which is
    // the base itself.
    const Case cases[] = {
        {"03/01/2026 10:00:00, Reset IP: 17", k192_168_1_0, 0xC0A80111},
        {"03/01/2026 10:00:00, Reset IP: 17", 0, 0},
        {"03/01/2026 10:00:00, Reset IP: 273", k192_168_1_0, 0xC0A80111},  // host 273 is 17 modulo 256
        {"03/01/2026 10:00:00, Reset IP: 99999999999999999999999 (hub)", k192_168_1_0, 0xC0A801FF},
        {"03/01/2026 10:00:00, Reset IP: 10.0.0.5 (hub)", k192_168_1_0, k10_0_0_5},
        {"03/01/2026 10:00:00, Reset IP: 10.0.0.500", k192_168_1_0, 0},
        {"03/01/2026 10:00:00, Reset IP: 10.0.0", k192_168_1_0, 0},
        {"03/01/2026 10:00:00, Reset IP: none", k192_168_1_0, k192_168_1_0},
    };
    for (const Case& c : cases) {
        // A fresh map per case makes the single entry and its key belong to this line alone.
        ResetStatisticsMap map;
        AddResetLine(c.line, c.base, map);
        ASSERT_EQ(map.size(), 1u) << c.line;
        EXPECT_EQ(map.begin()->first, c.key) << c.line;
        // Months are indexed from zero, so 2 is March.
        EXPECT_EQ(map.begin()->second.resets[2], 1) << c.line;
    }
}

TEST_F(ResetLineTest, LinesThatDoNotMatchAreSkipped)
{
    // A number that does not fit drops the whole line instead of being clamped, unlike an
    // oversized host number, which still yields a key.
    for (const char* line : {
             "Reset IP: 17",                                    // no timestamp
             "03/01/2026 10:00:00, Board restarted IP: 17",     // neither word
             "03/01/2026 10:00:00, Reset from 17",              // no "IP: "
             "03/01/2026 10:00:00, Reset S99999999999 C1 IP: 17",  // signal overflows
             "03/01/2026 10:00:00, Reset S1 C4294967296 IP: 17",   // channel overflows
             "03/01/2026 99999999999:00:00, Reset IP: 17",       // hour overflows
         })
        AddResetLine(line, k192_168_1_0, map_);
    EXPECT_TRUE(map_.empty());
}

TEST_F(ResetLineTest, SignalsChannelsTextAndMonths)
{
    AddResetLine("01/05/2026 08:00:00, Hub Reset S3 C2 IP: 17", k192_168_1_0, map_);
    AddResetLine("02/10/26 09:00:00, Hub Reset S7 C1 IP: 17", k192_168_1_0, map_);  // two-digit year
    AddResetLine("02/11/2026 09:00:00, S5 Reset C3 IP: 17", k192_168_1_0, map_);    // 'S' before the word
    AddResetLine("02/12/2026 09:00:00, Reset C4 IP: 17", k192_168_1_0, map_);       // 'C' without 'S'
    // mktime carries month 13, day 40 into February of the next year; the
    // table is indexed by the normalised month, never by the raw 13.
    AddResetLine("13/40/2026 09:00:00, Reset IP: 17", k192_168_1_0, map_);
    AddResetLine("12/01/2026 09:00:00,  Board Online  IP: 17", k192_168_1_0, map_);

    ASSERT_EQ(map_.size(), 1u);
    const ResetStatistics& stats = map_.at(0xC0A80111);
    // February holds four: the lines of 02/10, 02/11 and 02/12 and the one carried over from
    // 13/40, which lands on February 9, 2027. The year plays no part in the count. The December
    // line stays at 0 because "Board Online" is not a reset.
    EXPECT_EQ(stats.resets, (std::array<std::int32_t, 12>{1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // 5 is missing because its S stands before the word, and channels 3 and 4 are missing because
    // no S precedes them after the word.
    EXPECT_EQ(stats.signals, (std::set<std::int32_t>{3, 7}));
    EXPECT_EQ(stats.channels, (std::set<std::int32_t>{1, 2}));
    // The text left is that of the last line added, with its padding trimmed.
    EXPECT_EQ(stats.text, "Board Online");
}

TEST_F(ResetLineTest, AStreamIsReadLineByLineWithCrLf)
{
    // The last line has no line break and must still count, and the garbage between the others
    // must not stop the reading.
    std::istringstream log("03/01/2026 10:00:00, Reset IP: 17\r\n"
                           "garbage\r\n"
                           "03/02/2026 10:00:00, Reset IP: 17\r\n"
                           "03/03/2026 10:00:00, Reset IP: 17");
    ReadResetStatistics(log, k192_168_1_0, map_);
    EXPECT_EQ(map_.at(0xC0A80111).resets[2], 3);
}

// The strings are taken by value and moved into the entry. Fields not named here, such as the
// serial port index, keep their defaults.
LoggedMachine Machine(std::string name, ConnectionKind kind, std::uint32_t value_fp, std::uint8_t value_ip,
                      std::int32_t baud, std::string download = {}, std::string upload = {})
{
    LoggedMachine machine;
    machine.name = std::move(name);
    machine.connection_kind = kind;
    machine.value_fp = value_fp;
    machine.value_ip = value_ip;
    machine.serial.baud = baud;
    machine.download_folder = std::move(download);
    machine.upload_folder = std::move(upload);
    return machine;
}

// Member order matters: use_clock_ refers to clock_, and the look-up in logger_ reads machines_.
// Members are destroyed in reverse, so whatever is referred to outlives its user.
class AnalyzerReportTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{test::kCentralEuropeTz};
    ManualClock clock_{kMarch14};
    ScopedClockOverride use_clock_{clock_};
    test::TempDir dir_;
    // OPEN and MCH 3 have addresses but must be left out for their names. NOADDR has neither kind
    // of address and so resolves to key 0. OTHER SERVER has the same address as LATHE 1 but
    // carries a server index, and must not show up in the report.
    std::map<MachineSpecifier, LoggedMachine> machines_{
        {MachineSpecifier(0, 0),
         Machine("LATHE 1", ConnectionKind::Serial, 0, 17, 19200, "D:\\NC\\LATHE1", "D:\\NC\\LATHE1\\UP")},
        {MachineSpecifier(0, 1), Machine("OPEN", ConnectionKind::Serial, 0, 18, 9600)},
        {MachineSpecifier(0, 2), Machine("MCH 3", ConnectionKind::Serial, 0, 19, 9600)},
        {MachineSpecifier(1, 0), Machine("MCHX", ConnectionKind::FTP, k10_0_0_5, 5, 9600)},
        {MachineSpecifier(2, 3), Machine("NOADDR", ConnectionKind::Corla, 0, 0, 9600)},
        {MachineSpecifier(15, 7), Machine("LAST", ConnectionKind::Merrin, 0, 200, 38400)},
        {MachineSpecifier(1, 0, 0), Machine("OTHER SERVER", ConnectionKind::Corla, 0, 17, 9600)},
    };
    LoggerImplementation logger_{std::make_shared<AppPathConfiguration>(dir_.Path()),
                                 [this](const MachineSpecifier& machine) {
                                     // A machine that is not in the table reads as a default
                                     // entry, whose empty name makes the report skip it.
                                     const auto found = machines_.find(machine);
                                     return found == machines_.end() ? LoggedMachine{} : found->second;
                                 }};

    void WriteResetLog(int year)
    {
        dir_.WriteFile("_LOGFILES/" + std::to_string(year) + "/ResetLog-" + std::to_string(year) + ".SYS",
                       "01/05/2026 08:00:00, Hub Reset S3 C2 IP: 17\r\n"
                       "02/10/2026 09:00:00, Hub Reset S7 C1 IP: 17\r\n"
                       "03/01/2026 10:00:00, Board Online IP: 17\r\n"
                       "03/02/2026 10:00:00, Reset S99999999999 C1 IP: 17\r\n"
                       "02/03/2026 11:00:00, Reset IP: 10.0.0.5\r\n"
                       "garbage line\r\n"
                       "03/03/2026 12:00:00, Reset C4 IP: 999.1.1.1\r\n"
                       "Reset IP: 17\r\n");
    }

    std::string Report()
    {
        logger_.WriteAnalyzerReport(dir_.Path() / "report.txt", k192_168_1_0, year_);
        return test::TempDir::ReadFile(dir_.Path() / "report.txt");
    }

    // 0 stands for the current year of the injected clock, here 2026.
    int year_ = 0;
};

// The leading line break follows one that already ended the text before it, which produces the
// blank line above the dashes.
const std::string kSeparator = "\r\n" + std::string(83, '-') + "\r\n\r\n";

TEST_F(AnalyzerReportTest, ThisYearsReportMatchesTheGoldenText)
{
    WriteResetLog(2026);
    // The clock stands in March, so the averages divide by 3 months: 2 / 3 gives 0.7 and 1 / 3
    // gives 0.3. Groups and ports are printed one higher than their indexes. C4 stays in the text
    // of NOADDR because it was not taken as a channel. FTP shows no baud rate, and LAST has no
    // entry for host 200, so its statistics lines are missing.
    EXPECT_EQ(Report(),
              "OvraDNC Analyzer Report for 2026 - Created 03/14/2026\r\n" + kSeparator +
                  "Machine Name = LATHE 1, Group-1 Port-1, IP Address 17\r\n"
                  "Connection Type = Serial-Board Online Channel-1/2 Signal-3/7 - Baud = 19.2k\r\n"
                  "Download Path = D:\\NC\\LATHE1\r\n"
                  "Upload Path = D:\\NC\\LATHE1\\UP\r\n"
                  "Hardware had 2 resets in 3 months - Resets per month avg = 0.7  Daily avg = 0.0\r\n"
                  "Jan-1 Feb-1 Mar-0 Apr-0 May-0 Jun-0 Jul-0 Aug-0 Sep-0 Oct-0 Nov-0 Dec-0\r\n" +
                  kSeparator +
                  "Machine Name = MCHX, Group-2 Port-1, IP Address 10.0.0.5\r\n"
                  "Connection Type = FTP-Reset\r\n"
                  "Download Path = \r\n"
                  "Upload Path = \r\n"
                  "Hardware had 1 resets in 3 months - Resets per month avg = 0.3  Daily avg = 0.0\r\n"
                  "Jan-0 Feb-1 Mar-0 Apr-0 May-0 Jun-0 Jul-0 Aug-0 Sep-0 Oct-0 Nov-0 Dec-0\r\n" +
                  kSeparator +
                  "Machine Name = NOADDR, Group-3 Port-4, IP Address 0\r\n"
                  "Connection Type = Corla-Reset C4 - Baud = 9600\r\n"
                  "Download Path = \r\n"
                  "Upload Path = \r\n"
                  "Hardware had 1 resets in 3 months - Resets per month avg = 0.3  Daily avg = 0.0\r\n"
                  "Jan-0 Feb-0 Mar-1 Apr-0 May-0 Jun-0 Jul-0 Aug-0 Sep-0 Oct-0 Nov-0 Dec-0\r\n" +
                  kSeparator +
                  "Machine Name = LAST, Group-16 Port-8, IP Address 200\r\n"
                  "Connection Type = Merrin - Baud = 38.4k\r\n"
                  "Download Path = \r\n"
                  "Upload Path = \r\n" +
                  kSeparator);
}

TEST_F(AnalyzerReportTest, APastYearAveragesOverTwelveMonths)
{
    WriteResetLog(2025);
    year_ = 2025;
    const std::string report = Report();
    EXPECT_TRUE(report.starts_with("OvraDNC Analyzer Report for 2025 - Created 03/14/2026\r\n")) << report;
    // A finished year counts in full: 2 / 12 is 0.17, shown as 0.2. The creation date above still
    // comes from the clock.
    EXPECT_NE(report.find("Hardware had 2 resets in 12 months - Resets per month avg = 0.2  Daily avg = 0.0\r\n"),
              std::string::npos)
        << report;
}

TEST_F(AnalyzerReportTest, WithoutAResetLogTheReportHasNoStatistics)
{
    const std::string report = Report();
    // The machines are still listed; just the reset text after the connection type and the two
    // statistics lines drop out.
    EXPECT_NE(report.find("Connection Type = Serial - Baud = 19.2k\r\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("Hardware had"), std::string::npos) << report;
}

TEST_F(AnalyzerReportTest, AReportThatCannotBeCreatedWritesNothing)
{
    // The parent folder does not exist, and the call must neither create it nor fail loudly.
    logger_.WriteAnalyzerReport(dir_.Path() / "missing" / "report.txt", 0, 0);
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "missing"));
}

}  // namespace
}  // namespace ovra
