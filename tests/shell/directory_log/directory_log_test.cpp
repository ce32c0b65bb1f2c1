/*
 * Checks the text logged for one program and then the log written for a whole folder. The entry
 * tests work on string streams; the folder tests write real files, run WriteDirectoryLog and read
 * the result back. The log is first written to a temporary file named after the process and then
 * renamed, so a failure at either point leaves what stood under the log's name in place.
 */
#include "shell/directory_log/directory_log.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace ovra {
namespace {

using namespace std::string_literals;

std::string Entry(const std::string& program, const std::string& name)
{
    std::istringstream in(program);
    std::ostringstream log;
    WriteDirectoryLogEntry(in, name, log);
    return log.str();
}

TEST(DirectoryLogEntry, NameHeadAndCommentsOfOneProgram)
{
    // An entry is the name, the first line unless it contains a percent sign, the second line
    // whatever it is, and then the lines opening with a parenthesis up to the first that does not.
    // An empty line closes it. So "O1 (50%)" is dropped and G0 logged, and "(LATER)" after G90 is
    // not reached.
    const struct {
        const char* what;
        std::string program;
        std::string logged;
    } cases[] = {
        {"lone percent sign first", "%\nO1000 (PART A)\n(OP 10)\n(OP 20)\nG90\n(LATER)\n",
         "P1.NC\r\nO1000 (PART A)\r\n(OP 10)\r\n(OP 20)\r\n\r\n"},
        {"first line without percent", "O1000\n(OP 10)\nG90\n", "P1.NC\r\nO1000\r\n(OP 10)\r\n\r\n"},
        {"percent anywhere in the first line", "O1 (50%)\nG0\n", "P1.NC\r\nG0\r\n\r\n"},
        {"the second line is taken whatever it holds", "%\n%\n(A)\n", "P1.NC\r\n%\r\n(A)\r\n\r\n"},
        {"empty first line is an empty line", "\nO1\n", "P1.NC\r\n\r\nO1\r\n\r\n"},
        {"one line only", "O1", "P1.NC\r\nO1\r\n\r\n"},
        {"every line ending", "%\rO2\n\r(A)\r\n(B)\rG1", "P1.NC\r\nO2\r\n(A)\r\n(B)\r\n\r\n"},
        {"bytes copied as they are", "\x01\0\xFF\nO3"s, "P1.NC\r\n\x01\0\xFF\r\nO3\r\n\r\n"s},
    };
    // CR, LF CR and CR LF each end one line. Read as two endings, the LF CR after O2 would make an
    // empty line and stop the comments before "(A)". The s suffix keeps the bytes after the
    // embedded zero, where a plain literal would be cut.
    for (const auto& c : cases)
        EXPECT_EQ(Entry(c.program, "P1.NC"), c.logged) << c.what;
}

class DirectoryLogTest : public ::testing::Test {
protected:
    std::filesystem::path Folder() const { return dir_.Path() / "nc"; }
    std::filesystem::path Log() const { return Folder() / kDirectoryLogName; }
    void Write(const std::string& name, const std::string& bytes) const { dir_.WriteFile("nc/" + name, bytes); }
    std::string ReadLog() const { return test::TempDir::ReadFile(Log()); }

    // The log's entries (each ends with its empty line), sorted: the order
    // is the file system's.
    std::vector<std::string> SortedEntries() const
    {
        std::vector<std::string> entries;
        const std::string log = ReadLog();
        std::size_t start = 0;
        // An entry runs up to and including the double line ending, hence the 4. In
        // "A\r\nB\r\n\r\n" it is found at 4, and the next search starts at 8, the end of the text.
        // This relies on entries without an empty line inside.
        for (std::size_t end; (end = log.find("\r\n\r\n", start)) != std::string::npos; start = end + 4)
            entries.push_back(log.substr(start, end + 4 - start));
        EXPECT_EQ(start, log.size()) << "a log that does not end with an entry";
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    test::TempDir dir_;
};

TEST_F(DirectoryLogTest, ListsNonEmptyRegularFilesButNotItselfNorItsTemporaryFiles)
{
    Write("P1.NC", "%\nO1000 (PART A)\n(OP 10)\n(OP 20)\nG90\n");
    Write("O2", "O2\nG0\n");
    Write("EMPTY.NC", "");
    // Carries another process number, so it must be passed over by the pattern of its name and not
    // by comparison with the running process.
    Write("_DirLog.sys.77.tmp", "left by a killed run\n");
    std::filesystem::create_directories(Folder() / "SUB");
    // Opening a pipe for reading waits for a writer, so the type has to be checked before the file
    // is opened.
    ASSERT_EQ(::mkfifo((Folder() / "PIPE").c_str(), 0600), 0);  // would block a reader
    // The link is followed: it is listed under its own name with the lines of O2.
    std::filesystem::create_symlink(Folder() / "O2", Folder() / "LINK");

    const std::vector<std::string> expected{
        "LINK\r\nO2\r\nG0\r\n\r\n",
        "O2\r\nO2\r\nG0\r\n\r\n",
        "P1.NC\r\nO1000 (PART A)\r\n(OP 10)\r\n(OP 20)\r\n\r\n",
    };
    ASSERT_EQ(WriteDirectoryLog(Folder()), DirectoryLogOutcome::kWritten);
    EXPECT_EQ(SortedEntries(), expected);
    // A second log lists neither the first nor its own temporary file.
    ASSERT_EQ(WriteDirectoryLog(Folder()), DirectoryLogOutcome::kWritten);
    EXPECT_EQ(SortedEntries(), expected);
    EXPECT_FALSE(std::filesystem::exists(Folder() / ("_DirLog.sys." + std::to_string(::getpid()) + ".tmp")));
}

TEST_F(DirectoryLogTest, ALongLineIsCutAndTheNextLineIsReadWhole)
{
    // 204800 characters on one line. The part beyond kMaxDirectoryLogLine has to be read and
    // thrown away, or it would be taken for the second line in place of "(NEXT)".
    std::string long_line(200 * 1024, 'x');
    Write("BIG", long_line + "\r\n(NEXT)\r\n");
    ASSERT_EQ(WriteDirectoryLog(Folder()), DirectoryLogOutcome::kWritten);
    EXPECT_EQ(ReadLog(), "BIG\r\n" + std::string(kMaxDirectoryLogLine, 'x') + "\r\n(NEXT)\r\n\r\n");
}

TEST_F(DirectoryLogTest, FailuresLeaveThePreviousLogAsItWas)
{
    EXPECT_EQ(WriteDirectoryLog(dir_.Path() / "missing"), DirectoryLogOutcome::kFolderUnreadable);
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "missing"));

    Write("O1", "O1\n");
    Write(std::string(kDirectoryLogName), "previous\r\n");
    // The temporary file's name is taken by a folder: the log cannot be made.
    const auto temporary = Folder() / (std::string(kDirectoryLogName) + "." + std::to_string(::getpid()) + ".tmp");
    // The "x" inside keeps the folder from being removed as an empty one.
    std::filesystem::create_directories(temporary / "x");
    EXPECT_EQ(WriteDirectoryLog(Folder()), DirectoryLogOutcome::kNotCreated);
    EXPECT_EQ(ReadLog(), "previous\r\n");
    // Cleared so that the next case gets past creating the temporary file and fails only at the
    // rename.
    std::filesystem::remove_all(temporary);

    // The log's name is taken by a folder with files: the rename fails.
    std::filesystem::remove(Log());
    std::filesystem::create_directories(Log() / "x");
    EXPECT_EQ(WriteDirectoryLog(Folder()), DirectoryLogOutcome::kWriteFailed);
    EXPECT_TRUE(std::filesystem::is_directory(Log()));
    // After a failed rename the temporary file is deleted, not left beside the programs.
    EXPECT_FALSE(std::filesystem::exists(temporary));
}

TEST_F(DirectoryLogTest, AFolderOfManyFilesIsLoggedWhole)
{
    constexpr int kFiles = 2000;
    for (int i = 0; i < kFiles; ++i)
        Write("O" + std::to_string(i), "%\nO" + std::to_string(i) + "\n");
    ASSERT_EQ(WriteDirectoryLog(Folder()), DirectoryLogOutcome::kWritten);
    // SortedEntries also fails on a log that breaks off inside an entry, so this covers both the
    // count and a complete end.
    EXPECT_EQ(SortedEntries().size(), static_cast<std::size_t>(kFiles));
}

}  // namespace
}  // namespace ovra
