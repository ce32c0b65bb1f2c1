/*
 * Compares pairs of NC programs and checks both outcomes: the returned bool, true when the files
 * count as identical, and the report, byte for byte. The inputs are fixtures or small files
 * written into a TempDir, and Replace puts their paths into the expected text.
 * CompareFilesToReport writes CR LF line ends into a file, while CompareFilesToStream gives the
 * stream bare LF, so the expected strings differ between the tests.
 */
#include "nc/compare_report.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ovra {
namespace {

using test::TempDir;

const std::filesystem::path kData = OVRA_NC_TEST_DATA;

// The search resumes behind the inserted text. Replacing "\n" by "\r\n" would otherwise find the
// same LF again without end. `from` must not be empty, since an empty string matches at every
// position and the loop would not finish.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(CompareReport, FixtureProgramsGiveTheGoldenReportWithCrLf)
{
    TempDir dir;
    const auto first = kData / "compare_first.nc";
    const auto second = kData / "compare_second.nc";
    const auto report = dir.Path() / "report.txt";
    EXPECT_FALSE(CompareFilesToReport(first, second, report));

    std::string expected = TempDir::ReadFile(kData / "compare_report.golden");
    expected = Replace(Replace(expected, "{FIRST}", first.string()), "{SECOND}", second.string());
    expected = Replace(expected, "\n", "\r\n");
    EXPECT_EQ(TempDir::ReadFile(report), expected);
}

TEST(CompareReport, IdenticalAndUnreportableCases)
{
    TempDir dir;
    const auto crlf = dir.WriteFile("crlf.nc", "G0 X1\r\nM30\r\n");
    const auto lf = dir.WriteFile("lf.nc", "G0 X1\nM30");
    const auto lf_cr = dir.WriteFile("lfcr.nc", "G0 X1\n\rM30\n\r");
    const auto numbered = dir.WriteFile("n1.nc", "N10 G0 X1\nN20 M30\n");
    // Only N words and spacing differ here. They make the bytes differ, so the result is false,
    // but the line compare ignores them and has nothing to report.
    const auto renumbered = dir.WriteFile("n2.nc", "N5 G0X1\nN10 M30\n");
    const auto missing = dir.Path() / "missing.nc";
    const auto also_missing = dir.Path() / "also missing.nc";
    const auto empty = dir.WriteFile("empty.nc", "");
    // One LF more than a final line end. A missing final line end, as in lf.nc, still counts as
    // identical, but this extra empty line does not.
    const auto one_more = dir.WriteFile("more.nc", "G0 X1\nM30\n\n");

    // The result is FilesIdentical's; an old report is truncated in every case.
    const struct { const char* name; std::filesystem::path first, second; bool identical; const char* report; } cases[] = {
        {"line ends differ only", crlf, lf, true, ""},
        {"LF CR pairs", lf_cr, crlf, true, ""},
        {"renumbered copy: bytes differ, no block", numbered, renumbered, false, ""},
        {"two unopenable files", missing, also_missing, true, ""},
        {"unopenable against empty", missing, empty, true, ""},
        // Both files end in a line break, so the documents end in an empty line: 3 against 4 lines.
        {"an extra empty line counts", crlf, one_more, false, "> {}\r\n4 (deleted): \r\n\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FilesIdentical(c.first, c.second), c.identical) << c.name;
        // Written anew for each case, because the call before has overwritten it. Without old
        // content an expected "" would not show that the file was truncated.
        const auto report = dir.WriteFile("report.txt", "old report");
        EXPECT_EQ(CompareFilesToReport(c.first, c.second, report), c.identical) << c.name;
        EXPECT_EQ(TempDir::ReadFile(report), Replace(c.report, "{}", c.second.string())) << c.name;
    }
}

TEST(CompareReport, OneSidedLinesAreAddedOrDeleted)
{
    TempDir dir;
    const auto longer = dir.WriteFile("a.nc", "G0 X1\nG1 Y2\nG1 Y3\nM30");
    const auto shorter = dir.WriteFile("b.nc", "G0 X1\nG1 Y2");
    const auto missing = dir.Path() / "missing.nc";
    const struct { std::filesystem::path first, second; std::string report; } cases[] = {
        {longer, shorter, "< " + longer.string() + "\n3 +: G1 Y3\n4 +: M30\n\n"},
        {shorter, longer, "> " + longer.string() + "\n3 (deleted): G1 Y3\n4 (deleted): M30\n\n"},
        // An unopenable first file is a document without lines: every line of the second is deleted.
        {missing, shorter, "> " + shorter.string() + "\n1 (deleted): G0 X1\n2 (deleted): G1 Y2\n\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        EXPECT_FALSE(CompareFilesToStream(c.first, c.second, out));
        EXPECT_EQ(out.str(), c.report);
    }
}

TEST(CompareReport, UnwritableReportStillGivesTheResult)
{
    TempDir dir;
    const auto a = dir.WriteFile("a.nc", "G0");
    const auto b = dir.WriteFile("b.nc", "G1");
    // The folder does not exist, so no report can be opened. The return value speaks of the
    // comparison alone; a caller cannot learn from it that the report is missing.
    EXPECT_FALSE(CompareFilesToReport(a, b, dir.Path() / "no folder" / "report.txt"));
    EXPECT_TRUE(CompareFilesToReport(a, a, dir.Path() / "no folder" / "report.txt"));
}

}  // namespace
}  // namespace ovra
