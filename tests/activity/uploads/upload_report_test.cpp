/*
 * Checks the report made when an uploaded program is compared with another copy: whether the two
 * are identical, whether an e-mail is due, what its body says and whether the report file is kept.
 * AppendReportLines, which adds report lines to a body up to a size limit, is tested on text in
 * memory; the comparison runs on real files in a temporary folder.
 */
#include "activity/uploads/upload_report.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace ovra {
namespace {

namespace fs = std::filesystem;

// Has to match the appended text exactly. The last report line already ends in a line break, so
// the one at the start here leaves an empty line in between.
constexpr std::string_view kClosing =
    "\r\nMore changes are present but have been excluded to limit the size of this email.";

TEST(AppendReportLines, StopsAfterTheLineThatPassesTheLimit)
{
    std::string report;
    // 500 lines of 40 characters make 20,000, which has to exceed the limit for the closing text
    // to appear.
    for (int i = 0; i < 500; ++i)
        report += std::string(38, 'A' + i % 26) + "\r\n";  // 40 characters a line with its end
    std::istringstream in(report);
    std::string body = "Machine M uploaded P";
    AppendReportLines(body, in);

    ASSERT_TRUE(body.ends_with(kClosing));
    const std::size_t before_closing = body.size() - kClosing.size();
    // Lines are added whole: the body was at or below the limit before its last line, so it can
    // exceed it by at most that line's 40 characters.
    EXPECT_GT(before_closing, kUploadEmailBodyLimit);
    EXPECT_LE(before_closing, kUploadEmailBodyLimit + 40);

    std::istringstream short_report("N10 X1\nN20 X2\n");
    std::string short_body = "T";
    AppendReportLines(short_body, short_report);
    // The body's first line gets a line end before the report follows, and bare line feeds become
    // "\r\n".
    EXPECT_EQ(short_body, "T\r\nN10 X1\r\nN20 X2\r\n");
}

class UploadReportTest : public ::testing::Test {
protected:
    UploadReportTest()
    {
        dnc_.receive.text_1 = "shop@example.com";
        program_ = dir_.WriteFile("UP/P1.NC", "%\nO1\nG01 X1.\n%\n");
        report_ = dir_.Path() / "report";
    }
    test::TempDir dir_;
    DncConfiguration dnc_;
    fs::path program_;
    fs::path report_;
};

TEST_F(UploadReportTest, IdenticalOrSamePath)
{
    const fs::path same = dir_.WriteFile("DN/P1.NC", "%\nO1\nG01 X1.\n%\n");
    dnc_.flag_ec = true;
    UploadReport result = CompareUploadedProgram(dnc_, "M1", program_, same, report_);
    // identical is optional, and an empty optional does not equal true, so this also proves that a
    // comparison took place.
    EXPECT_EQ(result.identical, true);
    EXPECT_TRUE(result.email);
    EXPECT_EQ(result.body, "Machine M1 uploaded " + program_.string());
    EXPECT_FALSE(result.keep_report);

    // A file is not compared with itself; the result then has no value, which differs from false.
    result = CompareUploadedProgram(dnc_, "M1", program_, program_, report_);
    EXPECT_FALSE(result.identical.has_value());
}

TEST_F(UploadReportTest, DifferencesJoinTheBodyOnlyWithEc)
{
    const fs::path other = dir_.WriteFile("DN/P1.NC", "%\nO1\nG01 X2.\n%\n");
    dnc_.flag_ec = true;
    UploadReport result = CompareUploadedProgram(dnc_, "M1", program_, other, report_);
    EXPECT_EQ(result.identical, false);
    // Longer than the opening sentence with its line end, so some text about the differences must
    // follow.
    EXPECT_GT(result.body.size(), ("Machine M1 uploaded " + program_.string() + "\r\n").size());
    EXPECT_FALSE(result.keep_report);  // "CP:" is clear

    dnc_.flag_ec = false;
    dnc_.flag_cp = true;
    dnc_.receive.text_1.clear();
    result = CompareUploadedProgram(dnc_, "M1", program_, other, report_);
    EXPECT_EQ(result.identical, false);  // compared, but no e-mail
    EXPECT_FALSE(result.email);
    EXPECT_EQ(result.body, "");
    EXPECT_TRUE(result.keep_report);

    // With both flags clear nothing asks for a comparison, so none is made even though the files
    // differ.
    dnc_.flag_cp = false;
    result = CompareUploadedProgram(dnc_, "M1", program_, other, report_);
    EXPECT_FALSE(result.identical.has_value());
}

}  // namespace
}  // namespace ovra
