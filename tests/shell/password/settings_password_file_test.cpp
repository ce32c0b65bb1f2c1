#include "shell/password/settings_password_file.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace ovra {
namespace {

using test::TempDir;

TEST(ReadSettingsPassword, TakesTheFirstLineInTextModeAndEveryProblemIsNoPassword)
{
    const std::string long_line(5000, 'x');
    const struct {
        std::string bytes;
        std::string line;
    } cases[] = {
        {"pbkdf2-sha256$1$ab$cd\r\nsecond line\r\n", "pbkdf2-sha256$1$ab$cd"},
        {"line\nsecond", "line"},
        {"line", "line"},                        // no line end
        {"line\r", "line\r"},                    // a CR ends a line only before LF
        {"\xEF\xBB\xBFline\r\n", "line"},        // Notepad's byte-order mark
        {"line\x1A", "line"},                    // an end-of-file mark as the last byte
        {"li\x1Ane\n", "li\x1Ane"},              // anywhere else it is text
        {"\r\nline\r\n", ""},                    // an empty first line: no password
        {"\n", ""},
        {"\xEF\xBB\xBF\r\n", ""},
        {"", ""},
        {" \r\n", " "},                          // a blank is not an empty line
        {long_line + "\n", long_line.substr(0, kMaxSettingsPasswordLine)},  // cut, never dropped
        {long_line, long_line.substr(0, kMaxSettingsPasswordLine)},
    };
    for (const auto& c : cases) {
        TempDir program;
        program.WriteFile(kSettingsPasswordFileName, c.bytes);
        EXPECT_EQ(ReadSettingsPassword(program.Path()), c.line) << c.bytes.substr(0, 40);
    }
}

TEST(ReadSettingsPassword, ReadsTheProgramFolderOnly)
{
    TempDir program;
    EXPECT_EQ(ReadSettingsPassword(program.Path()), "");
    program.WriteFile("_SETUP/psw.sys", "in the settings folder\r\n");
    EXPECT_EQ(ReadSettingsPassword(program.Path()), "");

    // A file copied from a Windows station under another letter case.
    program.WriteFile("PSW.SYS", "upper\r\n");
    EXPECT_EQ(ReadSettingsPassword(program.Path()), "upper");
    program.WriteFile("psw.sys", "exact\r\n");
    EXPECT_EQ(ReadSettingsPassword(program.Path()), "exact");

    EXPECT_EQ(ReadSettingsPassword(std::filesystem::path()), "");
}

TEST(ReadSettingsPassword, AFolderNamedLikeTheFileIsNoPassword)
{
    TempDir program;
    std::filesystem::create_directory(program.Path() / kSettingsPasswordFileName);
    EXPECT_EQ(ReadSettingsPassword(program.Path()), "");
}

}  // namespace
}  // namespace ovra
