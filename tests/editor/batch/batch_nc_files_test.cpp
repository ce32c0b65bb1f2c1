/*
 * Runs the batch operations on real files in temporary folders and checks what is on disk
 * afterwards. Two tables of cases cover the text rules and the renaming rules, each case in a
 * folder of its own. The other tests cover the handling around them: file attributes, temporary
 * files, permissions, failed writes, links, name clashes and the percent list. A run reports
 * through a std::error_code, so ASSERT_FALSE on a call means that it succeeded.
 */
#include "editor/batch/batch_nc_files.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace ovra {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Lists the entries directly in the folder, whatever their type. Comparing the full set shows a
// leftover temporary file as well as a missing program.
std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// Splits at CR LF only. Text after the last CR LF is not returned, so a list whose last entry
// lacks its line end would come out one entry short.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// One program through one operation in a folder of its own.
struct RewriteCase {
    const char* what;
    BatchNcOperation operation;
    // The name is part of the input, since several operations write it into the program.
    const char* name;
    // Both texts are std::string because some cases hold NUL bytes, which need an explicit length.
    std::string before;
    std::string after;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in place of the raw
// bytes of the struct.
void PrintTo(const RewriteCase& c, std::ostream* out) { *out << c.what; }

class BatchRewrite : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(BatchRewrite, WritesTheRuleOutputWithCrLf)
{
    const RewriteCase& c = GetParam();
    TempDir dir;
    const fs::path file = dir.WriteFile(c.name, c.before);
    ASSERT_FALSE(ApplyBatchToFolder(dir.Path(), c.operation));
    EXPECT_EQ(TempDir::ReadFile(file), c.after) << c.what;
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{c.name}) << "no temporary file is left";
}

using Op = BatchNcOperation;
// Line ends come as LF, CR, CR LF or LF CR and each leaves as CR LF: "B\r\r\nC" holds a CR and
// then a CR LF, so one empty line lies between B and C. A last line without an end gets one, but
// an empty file gains nothing from the cleanup. Characters that would end a comment or the tape
// become "_", as in "5%OFF" to "5_OFF". The generated test names use the index because GoogleTest
// allows no spaces or punctuation there, so a case inserted in the middle renumbers those after
// it.
INSTANTIATE_TEST_SUITE_P(
    Rules, BatchRewrite,
    ::testing::Values(
        RewriteCase{"every kind of line end", Op::EobCleanup, "O1.NC", "N1\nN2\rN3\r\nN4\n\rN5",
                    "N1\r\nN2\r\nN3\r\nN4\r\nN5\r\n"},
        RewriteCase{"empty lines between ends stay", Op::EobCleanup, "O1.NC", "A\n\nB\r\r\nC\n",
                    "A\r\n\r\nB\r\n\r\nC\r\n"},
        RewriteCase{"binary bytes pass unchanged", Op::EobCleanup, "BIN", std::string("\0\x80\xff\x1a\n\x7f", 6),
                    std::string("\0\x80\xff\x1a\r\n\x7f\r\n", 9)},
        RewriteCase{"empty file stays empty", Op::EobCleanup, "E", "", ""},
        RewriteCase{"blank start dropped, later blank kept", Op::BlankLineCleanup, "O2.NC",
                    "\n \t \n\x1bjunk\nN10\n\n \nN20\n", "N10\r\n\r\n \r\nN20\r\n"},
        RewriteCase{"NUL line at the start", Op::BlankLineCleanup, "O2.NC", std::string("\0\0 \nN1\n", 6),
                    "N1\r\n"},
        RewriteCase{"only blank lines", Op::BlankLineCleanup, "O2.NC", "\n\t\n\x1b\n", ""},
        RewriteCase{"comments after the program number", Op::InsertFilenameComment, "A12.NC",
                    "(X) O100 (Y) (Z)\nO100\n(C) N10\nO2;OLD\n:3 (A)\nO4 (UNCLOSED\n",
                    "(X) O100 (A12.NC) (A12.NC)\r\nO100\r\n(C) N10\r\nO2(A12.NC)\r\n:3 (A12.NC)\r\n"
                    "O4 (UNCLOSED\r\n"},
        RewriteCase{"a name that would end the comment", Op::InsertFilenameComment, "A)M30(;%\".NC", "O1 (X)\n",
                    "O1 (A_M30____.NC)\r\n"},
        RewriteCase{"a name of control bytes", Op::InsertFilenameComment, "A\tB\x01.NC", "O1 (X)\n",
                    "O1 (A_B_.NC)\r\n"},
        RewriteCase{"a name that is not UTF-8 is read as Windows-1252", Op::InsertFilenameComment, "\xC4.NC",
                    "O1 (X)\n", "O1 (\xC3\x84.NC)\r\n"},
        RewriteCase{"Okuma header replaced, % lines dropped", Op::OkumaHeader, "PART 7.NC",
                    "$OLD.MIN%\nN10 G0\n%\n", "$PART7.MIN%\r\nN10 G0\r\n"},
        RewriteCase{"Okuma header on an empty file", Op::OkumaHeader, "E.NC", "", "$E.MIN%\r\n"},
        RewriteCase{"Okuma stem keeps the last extension off", Op::OkumaHeader, "A.B.NC", "N1\n", "$A.B.MIN%\r\n"
                                                                                                  "N1\r\n"},
        RewriteCase{"Okuma stem that would end the tape", Op::OkumaHeader, "5%OFF", "N1\n", "$5_OFF.MIN%\r\nN1\r\n"},
        RewriteCase{"PC2100 header before :1234", Op::Pc2100Header, "P.NC", ":1234\nN1\n",
                    "\r\n(PGM, NAME=\"P.NC\")\r\n:1234\r\nN1\r\n"},
        RewriteCase{"PC2100 leaves a % start", Op::Pc2100Header, "P.NC", "%\n:1\r", "%\r\n:1\r\n"},
        RewriteCase{"PC2100 leaves an empty file", Op::Pc2100Header, "P.NC", "", ""},
        RewriteCase{"PC2100 name with a quote", Op::Pc2100Header, "a\"b", ":1\n", "\r\n(PGM, NAME=\"a_b\")\r\n:1\r\n"},
        RewriteCase{"Cincinnati header after :1", Op::Cincinnati850Header, "C.NC", ":1\nN10\nN20",
                    ":1\r\n(MSG, FILE = C.NC)\r\nN10\r\nN20\r\n"},
        RewriteCase{"Cincinnati second line has FILE = ", Op::Cincinnati850Header, "C.NC",
                    ":1\n(MSG, FILE = OLD)\nN1\n", ":1\r\n(MSG, FILE = OLD)\r\nN1\r\n"},
        RewriteCase{"Cincinnati short second line", Op::Cincinnati850Header, "C.NC", ":1\n\n", ":1\r\n(MSG, FILE = "
                                                                                                "C.NC)\r\n\r\n"},
        RewriteCase{"Cincinnati without a second line", Op::Cincinnati850Header, "C.NC", ":1", ":1\r\n"},
        RewriteCase{"Cincinnati first line not :", Op::Cincinnati850Header, "C.NC", "O1\nN1\n", "O1\r\nN1\r\n"}),
    [](const ::testing::TestParamInfo<RewriteCase>& info) { return "case" + std::to_string(info.index); });

TEST(BatchRewriteFile, KeepsTheLastWriteTimeAndTheMode)
{
    TempDir dir;
    const fs::path file = dir.WriteFile("O1000.NC", "N1\nN2\n");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    // The first entry is the access time, the second the modification time. The odd nanoseconds
    // would expose a copy that keeps whole seconds only.
    const struct timespec times[2] = {{1'000'000'000, 0}, {1'200'000'000, 123'456'789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);

    ASSERT_FALSE(ApplyBatchToFile(file, BatchNcOperation::EobCleanup));

    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, 1'200'000'000);
    EXPECT_EQ(after.st_mtim.tv_nsec, 123'456'789);
    // The mask removes the file type bits and leaves the permissions.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(TempDir::ReadFile(file), "N1\r\nN2\r\n");
}

TEST(BatchRewriteFile, NeverTouchesWhatHoldsTheTemporaryName)
{
    TempDir dir;
    const fs::path elsewhere = dir.WriteFile("outside/TARGET", "keep me");
    const fs::path file = dir.WriteFile("in/O1000.NC", "N1\n");
    const fs::path second = dir.WriteFile("in/O2000.NC", "N2\n");
    // Both names made by adding ".tmp" are taken, once by a plain file and once by a link. Writing
    // through the link would destroy TARGET outside the folder, so the rewrite must get by without
    // either name.
    dir.WriteFile("in/O1000.NC.tmp", "an older file");
    fs::create_symlink(elsewhere, dir.Path() / "in/O2000.NC.tmp");

    ASSERT_FALSE(ApplyBatchToFile(file, BatchNcOperation::EobCleanup));
    ASSERT_FALSE(ApplyBatchToFile(second, BatchNcOperation::EobCleanup));

    EXPECT_EQ(TempDir::ReadFile(file), "N1\r\n");
    EXPECT_EQ(TempDir::ReadFile(second), "N2\r\n");
    EXPECT_EQ(TempDir::ReadFile(dir.Path() / "in/O1000.NC.tmp"), "an older file");
    EXPECT_EQ(TempDir::ReadFile(elsewhere), "keep me");
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "in/O2000.NC.tmp"));
    // The full set shows that whatever other temporary name was used is gone again.
    EXPECT_EQ(Names(dir.Path() / "in"),
              (std::set<std::string>{"O1000.NC", "O1000.NC.tmp", "O2000.NC", "O2000.NC.tmp"}));
}

TEST(BatchRewriteFile, ANameTooLongForTheTemporarySuffixStillWorks)
{
    TempDir dir;
    // 255 bytes is the usual limit for one file name on Linux, so adding ".tmp" would make 259 and
    // fail. The program must still be rewritten.
    const fs::path file = dir.WriteFile(std::string(255, 'N'), "N1\n");
    ASSERT_FALSE(ApplyBatchToFile(file, BatchNcOperation::EobCleanup));
    EXPECT_EQ(TempDir::ReadFile(file), "N1\r\n");
    EXPECT_EQ(Names(dir.Path()).size(), 1u);
}

TEST(BatchRewriteFile, AReadOnlyProgramIsLeftAndEndsTheRun)
{
    TempDir dir;
    const fs::path file = dir.WriteFile("O1.NC", "N1\n");
    // Replacing a file by rename needs write permission on the folder, not on the file, so the
    // system would let it happen. The refusal has to come from looking at the program's own mode.
    // There is no skip for root here, so root is expected to be refused too.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_EQ(ApplyBatchToFolder(dir.Path(), BatchNcOperation::EobCleanup),
              std::make_error_code(std::errc::permission_denied));
    EXPECT_EQ(TempDir::ReadFile(file), "N1\n");
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"O1.NC"});
}

TEST(BatchRewriteFile, AReadOnlyFolderEndsTheRunWithTheProgramUntouched)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only folder";
    TempDir dir;
    const fs::path file = dir.WriteFile("ro/O1.NC", "N1\n");
    // The program itself stays writable; what fails is creating a new file beside it.
    ASSERT_EQ(::chmod(file.parent_path().c_str(), 0555), 0);
    EXPECT_EQ(ApplyBatchToFolder(file.parent_path(), BatchNcOperation::EobCleanup),
              std::make_error_code(std::errc::permission_denied));
    EXPECT_EQ(TempDir::ReadFile(file), "N1\n");
}

// A write that fails half way (here the file size limit) must not replace the program.
TEST(BatchRewriteFile, AFailedWriteLeavesTheProgramAndNoTemporaryFile)
{
    TempDir dir;
    // Twice the size limit set below, so writing the output must fail before its end.
    const std::string program(200'000, 'X');
    const fs::path file = dir.WriteFile("BIG.NC", program);

    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG, which is
    // the error expected below.
    const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered; an unprivileged process could not raise a lowered hard limit
    // again.
    small.rlim_cur = 100'000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit holds for the whole process, so the result is kept and the limit and the handler
    // are put back before anything is checked.
    const std::error_code result = ApplyBatchToFile(file, BatchNcOperation::EobCleanup);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(result, std::make_error_code(std::errc::file_too_large));
    EXPECT_EQ(TempDir::ReadFile(file), program);
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"BIG.NC"});
}

TEST(BatchFolder, SkipsLibrariesAndSubfoldersButNotLookalikes)
{
    TempDir dir;
    // The extension is matched without regard to case. The file in "sub" is an ordinary program,
    // left alone because the run does not descend.
    for (const char* name : {"X.DLL", "Y.Exe", "Z.sys", "W.com", "sub/O1.NC"}) dir.WriteFile(name, "N1\n");
    // Near misses that must be processed: the last extension is .bak, the name is only a dot and
    // letters and so has no extension, or the extension is one letter too short or too long.
    for (const char* name : {"V.dll.bak", ".dll", "U.dl", "T.comx"}) dir.WriteFile(name, "N1\n");

    ASSERT_FALSE(ApplyBatchToFolder(dir.Path(), BatchNcOperation::EobCleanup));

    for (const char* name : {"X.DLL", "Y.Exe", "Z.sys", "W.com", "sub/O1.NC"})
        EXPECT_EQ(TempDir::ReadFile(dir.Path() / name), "N1\n") << name;
    for (const char* name : {"V.dll.bak", ".dll", "U.dl", "T.comx"})
        EXPECT_EQ(TempDir::ReadFile(dir.Path() / name), "N1\r\n") << name;
}

TEST(BatchFolder, FollowsLinksToDecideTheTypeAndNeverWritesTheirTargets)
{
    TempDir dir;
    const fs::path outside = dir.WriteFile("outside/O9.NC", "N9\n");
    fs::create_directories(dir.Path() / "in");
    fs::create_symlink(outside, dir.Path() / "in/LINK.NC");
    // Neither a link to a folder nor one to nothing counts as a program, and neither may end the
    // run with an error.
    fs::create_symlink(dir.Path() / "outside", dir.Path() / "in/LINKDIR");
    fs::create_symlink(dir.Path() / "missing", dir.Path() / "in/DANGLING");
    // Opening a FIFO for reading normally waits for a writer, so a run that opened this one would
    // hang instead of failing.
    ASSERT_EQ(::mkfifo((dir.Path() / "in/FIFO").c_str(), 0600), 0);

    ASSERT_FALSE(ApplyBatchToFolder(dir.Path() / "in", BatchNcOperation::EobCleanup));

    // The link's entry now holds the rewritten program; its target is as it was.
    EXPECT_EQ(TempDir::ReadFile(dir.Path() / "in/LINK.NC"), "N9\r\n");
    EXPECT_EQ(TempDir::ReadFile(outside), "N9\n");
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "in/LINKDIR"));
    EXPECT_TRUE(fs::is_fifo(dir.Path() / "in/FIFO"));
}

TEST(BatchFolder, AFileThatIsNoLongerARegularFileIsRefusedWithoutBlocking)
{
    TempDir dir;
    // The FIFO carries a program's name and is handed over directly, past the type check of the
    // folder run, so the file operation has to refuse it by itself.
    const fs::path fifo = dir.Path() / "O1.NC";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ApplyBatchToFile(fifo, BatchNcOperation::EobCleanup),
              std::make_error_code(std::errc::invalid_argument));
    EXPECT_EQ(ApplyBatchToFile(dir.Path() / "gone", BatchNcOperation::EobCleanup),
              std::make_error_code(std::errc::no_such_file_or_directory));
}

TEST(BatchFolder, AMissingFolderOrAnUnknownOperationChangesNothing)
{
    TempDir dir;
    const fs::path file = dir.WriteFile("O1.NC", "N1\n");
    EXPECT_EQ(ApplyBatchToFolder(dir.Path() / "missing", BatchNcOperation::EobCleanup),
              std::make_error_code(std::errc::no_such_file_or_directory));
    // The casts make values beyond both ends of the enumeration, so a check of the upper end alone
    // would not be enough.
    EXPECT_EQ(ApplyBatchToFolder(dir.Path(), static_cast<BatchNcOperation>(9)),
              std::make_error_code(std::errc::invalid_argument));
    EXPECT_EQ(ApplyBatchToFolder(dir.Path(), static_cast<BatchNcOperation>(-1)),
              std::make_error_code(std::errc::invalid_argument));
    EXPECT_EQ(TempDir::ReadFile(file), "N1\n");
}

// ---------------------------------------------------------------------------
// Renaming

struct RenameCase {
    const char* what;
    BatchNcOperation operation;
    std::string content;
    // Stays "OLD.NC" in the cases where no name is found or the name is already right.
    std::string new_name;  // the file's name after the run
};

void PrintTo(const RenameCase& c, std::ostream* out) { *out << c.what; }

// Adds nothing of its own; it only ties the parameter type to the suite name.
class BatchRename : public ::testing::TestWithParam<RenameCase> {};

TEST_P(BatchRename, RenamesAfterTheContent)
{
    const RenameCase& c = GetParam();
    TempDir dir;
    dir.WriteFile("OLD.NC", c.content);
    ASSERT_FALSE(ApplyBatchToFolder(dir.Path(), c.operation)) << c.what;
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{c.new_name}) << c.what;
    EXPECT_EQ(TempDir::ReadFile(dir.Path() / c.new_name), c.content) << "the content is never changed";
}

// A program number keeps its leading zeros and gets ".TXT"; a comment becomes the whole name, with
// no extension added. Characters not allowed in a name turn into "%" and their hex code, and "%"
// itself is doubled, so "A/B: 50%" gives "A%2FB%3A 50%%". An unclosed comment does not count. The
// byte C4 is read as Windows-1252 and written as the UTF-8 pair C3 84. Its literal is split before
// the "B", because B is a hex digit and would join the escape.
INSTANTIATE_TEST_SUITE_P(
    Rules, BatchRename,
    ::testing::Values(
        RenameCase{"colon program number", Op::RenameToProgramNumber, "%\n:0055 (X)\n", "0055.TXT"},
        RenameCase{"bracketed name", Op::RenameToProgramNumber, "<MAIN>\nO1\n", "MAIN.TXT"},
        RenameCase{"O word", Op::RenameToProgramNumber, "(HEAD)\nO1234 (PART)\n", "1234.TXT"},
        RenameCase{"no program number", Op::RenameToProgramNumber, "N10 G0\n", "OLD.NC"},
        RenameCase{"path characters encoded", Op::RenameToFirstComment, "O1 (A/B: 50%)\n", "A%2FB%3A 50%%"},
        RenameCase{"all nine escaped", Op::RenameToFirstComment, "(/\\<>:\"|?*)", "%2F%5C%3C%3E%3A%22%7C%3F%2A"},
        RenameCase{"semicolon comment", Op::RenameToFirstComment, "N1\nO2 ;PART 2\n", "PART 2"},
        RenameCase{"no comment", Op::RenameToFirstComment, "O1\nN1 (UNCLOSED\n", "OLD.NC"},
        RenameCase{"Windows-1252 bytes", Op::RenameToFirstComment, "(\xC4" "B)", "\xC3\x84" "B"},
        RenameCase{"same name already", Op::RenameToFirstComment, "(OLD.NC)", "OLD.NC"}),
    [](const ::testing::TestParamInfo<RenameCase>& info) { return "case" + std::to_string(info.index); });

TEST(BatchRenameRefused, NamesThatCannotBeAFileNameEndTheRunAndKeepTheFile)
{
    // An empty name, the two folder names "." and "..", and control characters are invalid. The
    // length is checked after encoding: 100 slashes grow to 300 bytes, and 256 letters are one
    // more than the 255 allowed.
    const struct {
        std::string content;
        std::errc error;
    } cases[] = {
        {"()", std::errc::invalid_argument},
        {"(.)", std::errc::invalid_argument},
        {"(..)", std::errc::invalid_argument},
        {std::string("(A\x01" "B)"), std::errc::invalid_argument},
        {"(A\tB)", std::errc::invalid_argument},
        {"(\x81)", std::errc::invalid_argument},  // unassigned in Windows-1252: a C1 control
        {"(" + std::string(100, '/') + ")", std::errc::filename_too_long},  // 300 bytes once encoded
        {"(" + std::string(256, 'A') + ")", std::errc::filename_too_long},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.WriteFile("OLD.NC", c.content);
        EXPECT_EQ(ApplyBatchToFolder(dir.Path(), BatchNcOperation::RenameToFirstComment),
                  std::make_error_code(c.error))
            << c.content;
        EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"OLD.NC"}) << c.content;
    }
}

TEST(BatchRenameRefused, TwoFilesOfOneNameRenameTheFirstAndLoseNothing)
{
    TempDir dir;
    dir.WriteFile("A.NC", "(SAME)\nN1\n");
    dir.WriteFile("B.NC", "(SAME)\nN2\n");
    // A plain POSIX rename would silently replace the first SAME with the second file. The run has
    // to stop with an error instead.
    EXPECT_EQ(ApplyBatchToFolder(dir.Path(), BatchNcOperation::RenameToFirstComment),
              std::make_error_code(std::errc::file_exists));

    // The order of the folder walk is not fixed, so either file may be the one renamed. The test
    // therefore asks only that SAME exists and that both contents survive.
    const std::set<std::string> names = Names(dir.Path());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names.count("SAME"));
    std::set<std::string> contents;
    for (const std::string& name : names) contents.insert(TempDir::ReadFile(dir.Path() / name));
    EXPECT_EQ(contents, (std::set<std::string>{"(SAME)\nN1\n", "(SAME)\nN2\n"}));
}

TEST(BatchRenameRefused, AnExistingFileOrLinkOfTheNewNameIsNeverReplaced)
{
    TempDir dir;
    const fs::path file = dir.WriteFile("in/O1.NC", "O77\n");
    const fs::path outside = dir.WriteFile("outside", "keep");
    // O77 asks for the name 77.TXT, which a link already holds. The name counts as taken, and
    // neither the link's target nor the program may change.
    fs::create_symlink(outside, dir.Path() / "in/77.TXT");
    EXPECT_EQ(ApplyBatchToFile(file, BatchNcOperation::RenameToProgramNumber),
              std::make_error_code(std::errc::file_exists));
    EXPECT_EQ(TempDir::ReadFile(file), "O77\n");
    EXPECT_EQ(TempDir::ReadFile(outside), "keep");
}

TEST(BatchRename, AFileAlreadyNamedAfterItsNumberLetsTheRunGoOn)
{
    TempDir dir;
    // This file already has the name its number asks for. Treating that as a clash would end the
    // run with file_exists, and B.NC might keep its old name.
    dir.WriteFile("1234.TXT", "O1234\nN1\n");
    dir.WriteFile("B.NC", "O55\n");
    ASSERT_FALSE(ApplyBatchToFolder(dir.Path(), BatchNcOperation::RenameToProgramNumber));
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"1234.TXT", "55.TXT"}));
}

// ---------------------------------------------------------------------------
// Percent search

TEST(BatchPercentSearch, ListsFilesWithoutPercentAndNeverClearsTheList)
{
    TempDir dir;
    dir.WriteFile("A.NC", "%\nO1\n%\n");
    // A "%" inside a comment counts too, so this file is not listed.
    dir.WriteFile("B.NC", "O2 (50%)\n");
    const fs::path missing = dir.WriteFile("C.NC", "O3\n");
    const std::string list = (dir.Path() / "Percent.txt").native();

    ASSERT_FALSE(ApplyBatchToFolder(dir.Path(), BatchNcOperation::PercentSearch));
    EXPECT_EQ(TempDir::ReadFile(list), missing.native() + "\r\n");

    // The second run sees the list itself, which holds no "%".
    ASSERT_FALSE(ApplyBatchToFolder(dir.Path(), BatchNcOperation::PercentSearch));
    std::vector<std::string> lines = Lines(TempDir::ReadFile(list));
    // The first line comes from the first run and keeps its place. The two lines added by the
    // second run depend on the order of the folder walk, so only they are sorted; "C.NC" then
    // comes before "Percent.txt".
    std::sort(lines.begin() + 1, lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{missing.native(), missing.native(), list}));
    EXPECT_EQ(TempDir::ReadFile(dir.Path() / "C.NC"), "O3\n");
}

TEST(BatchPercentSearch, AnEmptyFileIsListedAndAnUnwritableListIsIgnored)
{
    TempDir dir;
    // With no bytes at all the file holds no "%", so it belongs on the list.
    const fs::path empty = dir.WriteFile("E.NC", "");
    ASSERT_FALSE(ApplyBatchToFile(empty, BatchNcOperation::PercentSearch));
    EXPECT_EQ(TempDir::ReadFile(dir.Path() / "Percent.txt"), empty.native() + "\r\n");

    TempDir other;
    const fs::path file = other.WriteFile("E.NC", "");
    // A folder of that name makes opening the list fail, and the operation still has to report
    // success.
    fs::create_directory(other.Path() / "Percent.txt");  // cannot be opened for writing
    EXPECT_FALSE(ApplyBatchToFile(file, BatchNcOperation::PercentSearch));
}

}  // namespace
}  // namespace ovra
