/*
 * Checks how the machine list file is read and written, and how machine names are collected,
 * filtered, sorted and looked up. The file tests put exact bytes on disk, read them into UTF-16
 * lines and compare, or go the other way and inspect the written bytes. A log that stores its
 * messages shows when reading complains. The name tests need no file: they work on a registry
 * filled in the test or on a plain vector.
 */
#include "remote/dialogs/remote_machine_list_file.h"

#include "foundation/app_path_configuration.h"
#include "machines/log/logger.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace ovra {
namespace {

// Keeps the messages in memory so that a test can count them; the second argument is dropped.
class LineLog final : public ILogger {
public:
    void LogError(std::string_view message, std::string) override { lines.emplace_back(message); }
    std::vector<std::string> lines;
};

void Name(MachineRegistry& registry, const MachineSpecifier& machine, std::string name)
{
    LockedMachine(registry.GetMachine(machine)).RawConfiguration().name = std::move(name);
}

class MachineListFile : public ::testing::Test {
protected:
    // The temporary stream closes at the semicolon, so the bytes are on disk before the next read.
    void Write(const std::string& bytes) { std::ofstream(file_, std::ios::binary) << bytes; }
    std::string Bytes() const
    {
        std::ifstream in(file_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    test::TempDir dir_;
    std::filesystem::path file_ = dir_.Path() / "RemoteMchList.sys";
    LineLog log_;
};

TEST_F(MachineListFile, LinesEndAtLfWithTheirCrsDroppedAndEmptyLinesCount)
{
    // A final LF ends the last line and starts no new one. CRs go only where they end a line:
    // "MILL\r\r\n" loses both, while the one inside "LA\rTHE" stays. Bytes that are not valid
    // UTF-8 become the characters of the same value, so 0xC4 reads as U+00C4. The binary case
    // passes its lengths because a plain literal would stop at the NUL.
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::u16string> lines;
    } cases[] = {
        {"LF", "MILL\nLATHE 2\n", {u"MILL", u"LATHE 2"}},
        {"CR LF", "MILL\r\nLATHE\r\n", {u"MILL", u"LATHE"}},
        {"empty second line", "MILL\n\nLATHE\n", {u"MILL", u"", u"LATHE"}},
        {"no final LF", "MILL\nLATHE", {u"MILL", u"LATHE"}},
        {"CRs ending lines", "MILL\r\r\nLA\rTHE\r", {u"MILL", u"LA\rTHE"}},
        {"empty file", "", {}},
        {"not UTF-8", "M\xC4HLE\n", {u"M\u00C4HLE"}},
        {"binary", std::string("\0\x01\xFF\n", 4), {std::u16string(u"\0\x01\u00FF", 3)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.bytes);
        const auto lines = ReadRemoteMachineList(file_, &log_);
        ASSERT_TRUE(lines.has_value());
        EXPECT_EQ(*lines, c.lines);
    }
    EXPECT_TRUE(log_.lines.empty());
    std::filesystem::remove(file_);
    // A missing file gives nullopt, unlike the empty file above, which gives an empty list.
    // Callers can tell the two apart.
    EXPECT_EQ(ReadRemoteMachineList(file_, &log_), std::nullopt);
    std::filesystem::create_directory(file_);
    EXPECT_EQ(ReadRemoteMachineList(file_, &log_), std::nullopt) << "a folder of that name";
}

TEST_F(MachineListFile, AHugeFileIsCutAtTheLineLimitWithOneLogLine)
{
    std::string bytes;
    // Lines of about 15 bytes make several hundred thousand of them, far above the limit.
    for (int i = 0; bytes.size() < 10'000'000; ++i)
        bytes += "MACHINE " + std::to_string(i) + "\n";
    Write(bytes);
    const auto lines = ReadRemoteMachineList(file_, &log_);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lines->size(), kMaxRemoteMachineListLines);
    // Numbering starts at 0, so the last kept line, 9999, is the 10000th: the start of the file
    // survives and the rest is dropped.
    EXPECT_EQ(lines->back(), u"MACHINE 9999");
    EXPECT_EQ(log_.lines.size(), 1u);
}

TEST_F(MachineListFile, WrittenInUtf8WithLfAndReadBackTheSame)
{
    const std::vector<std::u16string> names{u"MILL", u"", u"Dreh\u00E4", u"lathe 2"};
    ASSERT_TRUE(WriteRemoteMachineList(file_, names));
    EXPECT_EQ(Bytes(), "MILL\n\nDreh\xC3\xA4\nlathe 2\n");
    EXPECT_EQ(ReadRemoteMachineList(file_), names);
    // A name read with CRs at its end would lose one at every save.
    Write("M1\r\r\r");
    const auto read = ReadRemoteMachineList(file_);
    ASSERT_TRUE(read.has_value());
    ASSERT_TRUE(WriteRemoteMachineList(file_, *read));
    // All three CRs go at the first read, so the name is "M1" both before and after the save.
    EXPECT_EQ(ReadRemoteMachineList(file_), read);
    // This count has to come before the folder below is made in the same directory.
    const auto files = std::distance(std::filesystem::directory_iterator(dir_.Path()), {});
    EXPECT_EQ(files, 1) << "no temporary file is left";
    // A folder in the way: the write fails and leaves the folder.
    const std::filesystem::path blocked = dir_.Path() / "blocked";
    // The inner folder keeps the blocked one from being empty, so it cannot simply be removed or
    // replaced.
    std::filesystem::create_directories(blocked / "inside");
    EXPECT_FALSE(WriteRemoteMachineList(blocked, {u"A"}));
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
}

TEST_F(MachineListFile, ThePathIsInTheProgramsTmpFolder)
{
    const AppPathConfiguration folders(dir_.Path());
    EXPECT_EQ(RemoteMchListPath(folders), folders.GetTmpFolder() / "RemoteMchList.sys");
}

TEST(ServerZeroMachines, TheOfferedOnesLeaveOutOpenDefaultNamesAndEmptyOnes)
{
    MachineRegistry registry;
    Name(registry, {0, 0, 0}, "OPEN");
    Name(registry, {0, 0, 1}, "MCH 1");
    Name(registry, {0, 0, 2}, "MCH1");
    Name(registry, {0, 0, 4}, "Open");
    Name(registry, {0, 1, 0}, "LATHE");
    Name(registry, {1, 0, 0}, "SERVER ONE");
    // The full list has a place for unnamed machines too, so positions hold: {0, 1, 0} is at 8.
    // The name on server 1 does not appear.
    const std::vector<std::u16string> all = ServerZeroMachineNames(registry);
    ASSERT_EQ(all.size(), 128u);
    EXPECT_EQ(all[0], u"OPEN");
    EXPECT_EQ(all[3], u"");
    EXPECT_EQ(all[8], u"LATHE");
    // The filter compares exactly: "OPEN" and "MCH 1" go, while "Open" and "MCH1" stay, in
    // registry order.
    EXPECT_EQ(OfferedServerZeroMachineNames(registry), (std::vector<std::u16string>{u"MCH1", u"Open", u"LATHE"}));
}

TEST(MachineNames, SortIgnoresLetterCaseCharacterByCharacter)
{
    std::vector<std::u16string> names{u"MILL", u"lathe 2", u"Lathe 10"};
    SortNamesIgnoringCase(names);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Lathe 10", u"lathe 2", u"MILL"}));
    EXPECT_TRUE(ContainsNameIgnoringCase(names, u"mill"));
    // The whole name has to match; a leading part is not enough.
    EXPECT_FALSE(ContainsNameIgnoringCase(names, u"mil"));
}

}  // namespace
}  // namespace ovra
