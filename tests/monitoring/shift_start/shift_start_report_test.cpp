/*
 * Checks the CSV report of shift starts from its parts to the file on disk: a machine name becomes
 * a quoted field, rows become lines under a header, a chosen path gets its extension, and the
 * finished text is written out. Only the last step needs a temporary folder.
 */
#include "monitoring/shift_start/shift_start_report.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovra {
namespace {

TEST(ShiftStartReportName, AlwaysQuotedQuotesDoubledFormulasDefused)
{
    // An apostrophe goes inside the quotes when the first character is =, +, -, @, tab or CR,
    // since a spreadsheet could take such a cell for a formula. "A=1" gets none because its = is
    // not first.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"MILL 1", "\"MILL 1\""},
        {"", "\"\""},
        {"MILL,2", "\"MILL,2\""},
        {"6\" LATHE", "\"6\"\" LATHE\""},
        {"\"", "\"\"\"\""},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", "\"'+1\""},
        {"-1", "\"'-1\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"\tA", "\"'\tA\""},
        {"\rA", "\"'\rA\""},
        {"A=1", "\"A=1\""},
        {"\xc3\xa9tau \xff", "\"\xc3\xa9tau \xff\""},  // bytes kept as they came
    };
    for (const auto& [name, field] : cases) {
        EXPECT_EQ(ShiftStartReportName(name), field) << name;
    }
}

TEST(ShiftStartReportText, HeaderThenOneCrLfLinePerRow)
{
    // The printed year loses its century and any leading zero: 2026 gives 26, 2005 gives 5, and
    // the default 0000 gives 0.
    const ShiftStartRow first = MakeShiftStartRow("MILL 1", {"03/05/2005", "06:00:00", "06:12:30"});
    const ShiftStartRow second = MakeShiftStartRow("LATHE", {"12/31/2026", "22:00:00", "00:00:00"});
    const ShiftStartRow none = MakeShiftStartRow("X", {});
    EXPECT_EQ(ShiftStartReportText({&second, &first, &none}),
              "MACHINE NAME,SHIFT DATE,SHIFT START,CYCLE START\r\n"
              "\"LATHE\",12/31/26,22:00:00,00:00:00\r\n"
              "\"MILL 1\",03/05/5,06:00:00,06:12:30\r\n"
              "\"X\",00/00/0,00:00:00,00:00:00\r\n");
    EXPECT_EQ(ShiftStartReportText({}), "MACHINE NAME,SHIFT DATE,SHIFT START,CYCLE START\r\n");
}

TEST(ShiftStartReportPath, CsvInAnyCaseNoneAppendedOthersRefused)
{
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"/r/report", "/r/report.CSV"},
        {"/r/report.csv", "/r/report.csv"},
        {"/r/report.CsV", "/r/report.CsV"},
        {"/r.d/report", "/r.d/report.CSV"},
        {"/r/report.txt", std::nullopt},
        {"/r/report.csv.txt", std::nullopt},
        {"/r/report.CSVX", std::nullopt},
    };
    for (const auto& [chosen, expected] : cases) {
        const std::optional<std::filesystem::path> path = ShiftStartReportPath(chosen);
        EXPECT_EQ(path ? std::optional<std::string>(path->string()) : std::nullopt, expected) << chosen;
    }
}

TEST(WriteShiftStartReport, ReplacesTheFileAndReportsFailures)
{
    const test::TempDir dir;
    // The old text is longer than the new, so a write that did not truncate the file would leave a
    // tail behind.
    const std::filesystem::path file = dir.WriteFile("report.CSV", "an older, longer report\r\n");
    EXPECT_EQ(WriteShiftStartReport(file, "new\r\n"), ReportWriteResult::kWritten);
    EXPECT_EQ(test::TempDir::ReadFile(file), "new\r\n");
    EXPECT_EQ(WriteShiftStartReport(dir.Path() / "missing" / "report.CSV", "x"), ReportWriteResult::kOpenFailed);
    EXPECT_EQ(WriteShiftStartReport(dir.Path(), "x"), ReportWriteResult::kOpenFailed);
    // This Linux device opens normally but refuses data for lack of space, which separates a
    // failed write from a failed open.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(WriteShiftStartReport("/dev/full", "x"), ReportWriteResult::kWriteFailed);
    }
}

}  // namespace
}  // namespace ovra
