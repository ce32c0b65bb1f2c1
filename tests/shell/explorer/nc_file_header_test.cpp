/*
 * Checks how the program name and up to two comments are read from the head of an NC file. A
 * header object is built from a path, ReadProgramHeader fills its fields, and the tests compare
 * the fields, the return value and the ok flag. A table of small files runs with both line ends,
 * and further tests cover odd endings, paths that cannot be read and very large files. The limits
 * matter because the reader must neither block on a pipe nor pull an endless line into memory.
 */
#include "shell/explorer/nc_file_header.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace ovra {
namespace {

struct HeaderCase {
    const char* name;
    std::vector<std::string> lines;  // joined by the line end under test
    // When false, the second comment stays empty even if the file has one.
    bool want_second;
    const char* program;
    const char* comment;
    const char* second;
    // The return value, true when a program name was found.
    bool result;
    // Not the same as the result. An empty file gives false with ok still true, while a first
    // usable line without a designator gives false and clears ok as well.
    bool ok;
};

const HeaderCase kCases[] = {
    {"percent then designator", {"%", "O1000 (SHAFT)", "(OP 10)"}, true, "O1000", "SHAFT", "OP 10", true, true},
    {"comment on next line", {"O1000", "(SHAFT)"}, true, "O1000", "SHAFT", "", true, true},
    {"no second comment in next three lines", {"O1000", "(SHAFT)", "G0", "G1", "G2", "(LATE)"}, true, "O1000",
     "SHAFT", "", true, true},
    {"second comment in third line after", {"O1000", "(SHAFT)", "G0", "G1", "(OP 20)"}, true, "O1000", "SHAFT",
     "OP 20", true, true},
    {"comment three lines down is too late", {"O1000", "G0 X0", "G1 Y0", "(LATE)"}, true, "O1000", "", "", true, true},
    {"two comments on one line", {"<PART1> (A) (B)"}, true, "<PART1>", "A", "B", true, true},
    {"second comment not wanted", {"<PART1> (A) (B)"}, false, "<PART1>", "A", "", true, true},
    {"blanks and parentheses trimmed", {"O2 (( X ))"}, false, "O2", "X", "", true, true},
    {"short line skipped, O of COMMENT designates", {"O1", "(COMMENT)"}, true, "(COMMENT)", "", "", true, true},
    {"text ahead of the designator kept", {"N10 O55 (X)"}, false, "N10 O55", "X", "", true, true},
    {"lower-case o is no designator", {"o1000 (A)"}, true, "", "", "", false, false},
    {"no designator", {"G90 G17", "O1 (A)"}, true, "", "", "", false, false},
    {"unclosed comment, second on next line", {"O1 (A", "(B)"}, true, "O1", "A", "B", true, true},
    {"unclosed comment, rest of line not searched", {"O1 (A (B"}, true, "O1", "A (B", "", true, true},
    {"NUL ends the file before the second comment", {"O1 (A)", std::string("G0\0X", 4), "(B)"}, true, "O1", "A",
     "", true, true},
    {"escape in the designator line", {"\x1b" "O1 (A)"}, true, "", "", "", false, true},
    {"empty file", {}, true, "", "", "", false, true},
    {"only short lines", {"", "  ", "%", "N1", " \t "}, true, "", "", "", false, true},
    {"empty first comment: second not sought", {"O1 ()", "(B)"}, true, "O1", "", "", true, true},
    {"colon designator of an ISO program", {":1234(MAIN)"}, false, ":1234", "MAIN", "", true, true},
    {"comment in the second line after", {"O77", "G0", "( SECOND )", "(X)"}, true, "O77", "SECOND", "X", true, true},
};

// Every line gets the end, the last one too, and an empty list makes an empty file.
std::string Join(const std::vector<std::string>& lines, const std::string& end)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + end;
    return text;
}

TEST(NcFileHeaderTest, ReadsTheHeaderOfEachCaseWithEitherLineEnd)
{
    test::TempDir dir;
    // Both line ends must give the same fields. With CR LF the line O1 is three bytes long before
    // its feed, yet it must still count as too short.
    for (const char* end : {"\n", "\r\n"}) {
        for (const HeaderCase& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + (end[0] == '\r' ? " (CR LF)" : " (LF)"));
            // The same file is overwritten for each case, but the header object is new, so no
            // field carries over.
            NcFileHeader header(dir.WriteFile("case.nc", Join(c.lines, end)));
            EXPECT_EQ(ReadProgramHeader(header, c.want_second), c.result);
            EXPECT_EQ(header.program_name, c.program);
            EXPECT_EQ(header.comment, c.comment);
            EXPECT_EQ(header.second_comment, c.second);
            EXPECT_EQ(header.ok, c.ok);
        }
    }
}

TEST(NcFileHeaderTest, TrimmedTextDropsWhiteSpaceAndTheExtraBytes)
{
    EXPECT_EQ(TrimmedText(" \t\v\f\r\nA B\r\n"), "A B");
    // The extra bytes are added to the white space, not used instead of it. Otherwise trimming
    // would stop at the blanks inside the parentheses.
    EXPECT_EQ(TrimmedText("(( X ))", "()"), "X");
    EXPECT_EQ(TrimmedText("(( X ))"), "(( X ))");
    EXPECT_EQ(TrimmedText("   "), "");
}

TEST(NcFileHeaderTest, LastLineWithoutFeedAndTrailingEndOfFileMark)
{
    test::TempDir dir;
    NcFileHeader plain(dir.WriteFile("a.nc", "O12 (NO FEED)"));
    EXPECT_TRUE(ReadProgramHeader(plain, true));
    EXPECT_EQ(plain.comment, "NO FEED");

    // The trailing 0x1A byte neither fails the read nor ends up in the comment.
    NcFileHeader marked(dir.WriteFile("b.nc", "O12 (DOS)\x1a"));
    EXPECT_TRUE(ReadProgramHeader(marked, true));
    EXPECT_EQ(marked.comment, "DOS");
}

TEST(NcFileHeaderTest, FilesThatCannotBeReadGiveNoHeader)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir.Path() / "folder");
    const auto fifo = dir.Path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto locked = dir.WriteFile("locked.nc", "O1 (A)\n");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // Permission bits do not stop root, so the locked file can be tested only as another user.
    const bool root = ::geteuid() == 0;

    for (const auto& path : {dir.Path() / "missing.nc", dir.Path() / "folder", fifo, locked}) {
        if (path == locked && root)
            continue;  // root reads it anyway
        SCOPED_TRACE(path.string());
        NcFileHeader header(path);  // a FIFO without a writer must not block here
        EXPECT_FALSE(ReadProgramHeader(header, true));
        // Here ok is false, which sets a path that cannot be read apart from an empty file, where
        // it stays true.
        EXPECT_FALSE(header.ok);
        EXPECT_EQ(header.program_name, "");
    }
}

TEST(NcFileHeaderTest, HugeFileWithoutLineFeedsIsNotReadWhole)
{
    test::TempDir dir;
    // 5 GB of holes reads as NUL bytes: the first one ends the file.
    const auto sparse = dir.Path() / "sparse.bin";
    {
        const int fd = ::open(sparse.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        // Growing the file with ftruncate sets its length without writing data, so the test needs
        // hardly any disk space where the file system supports holes.
        ASSERT_EQ(::ftruncate(fd, 5'000'000'000LL), 0);
        ::close(fd);
    }
    NcFileHeader holes(sparse);
    EXPECT_FALSE(ReadProgramHeader(holes, true));
    EXPECT_EQ(holes.program_name, "");

    // Printable text without a feed: reading stops past the line limit.
    const auto endless = dir.WriteFile("endless.nc", "O1 (A)" + std::string(HeaderInput::kMaxLineBytes + 10, 'X'));
    NcFileHeader header(endless);
    // The line starts with a valid name and comment, but it is 16 bytes over the limit: 6 for the
    // start and 10 extra. It is refused as a whole, so not even the name is kept.
    EXPECT_FALSE(ReadProgramHeader(header, true));
    EXPECT_EQ(header.program_name, "");

    // A long line within the limit still counts.
    const auto longer = dir.WriteFile("long.nc", "O1 (A)" + std::string(20'000, 'X') + "\n(B)\n");
    NcFileHeader fits(longer);
    // The first line has 20,006 bytes. It must be passed over completely for the second comment to
    // be found in the line after it.
    EXPECT_TRUE(ReadProgramHeader(fits, true));
    EXPECT_EQ(fits.comment, "A");
    EXPECT_EQ(fits.second_comment, "B");
}

}  // namespace
}  // namespace ovra
