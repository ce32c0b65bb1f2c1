/*
 * Checks the byte offset at which a zero-based line starts in a program file, on small files in a
 * temporary folder and on files just over 64 KiB. CR, LF and CR LF each end one line, a line
 * number past the end gives 0, and a file that cannot be read gives no value.
 */
#include "serial/line_start_offset.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

TEST(LineStartOffset, CountsLineEndsAsTheEditorSplitsLines)
{
    struct Case {
        const char* name;
        std::string text;
        std::uint64_t line;
        std::int64_t offset;
    };
    const Case cases[] = {
        {"first line", "%\nO1\nG0\n", 0, 0},
        {"LF", "%\nO1\nG0\n", 2, 5},
        {"CR only", "%\rO1\rG0\r", 2, 5},
        {"CR LF", "%\r\nO1\r\nG0\r\n", 2, 7},
        {"LF CR is two ends: the editor shows an empty line between", "%\n\rO1\n\rG0\n\r", 2, 3},
        {"mixed", "%\r\nO1\rG0\nM30\n", 3, 9},
        {"a CR LF's LF is not a line of its own", "A\r\nB", 1, 3},
        {"caret beyond the last line sends the whole file", "%\nO1\n", 5, 0},
        {"last line without an end", "%\nO1", 1, 2},
        {"empty file", "", 1, 0},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.WriteFile("program.nc", c.text);
        EXPECT_EQ(FindLineStartOffset(path, c.line), c.offset);
    }
}

TEST(LineStartOffset, APairSplitAcrossTheReadBufferStaysOneEnd)
{
    test::TempDir dir;
    // The first size puts CR at offset 65535 and LF at 65536, across a 64 KiB boundary; the second
    // ends the pair exactly on it. N2 and its CR add three bytes, hence before + 5.
    for (const std::size_t before : {std::size_t{64 * 1024 - 1}, std::size_t{64 * 1024 - 2}}) {
        std::string text(before, 'X');
        text += "\r\nN2\rN3\n";
        const auto path = dir.WriteFile("big.nc", text);
        EXPECT_EQ(FindLineStartOffset(path, 1), static_cast<std::int64_t>(before + 2)) << before;
        EXPECT_EQ(FindLineStartOffset(path, 2), static_cast<std::int64_t>(before + 5)) << before;
    }
}

TEST(LineStartOffset, AFileThatCannotBeReadGivesNothing)
{
    test::TempDir dir;
    EXPECT_EQ(FindLineStartOffset(dir.Path() / "missing.nc", 2), std::nullopt);
}

}  // namespace
}  // namespace ovra
