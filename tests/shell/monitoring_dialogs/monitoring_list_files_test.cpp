/*
 * Checks how the edited list becomes two text files and how it is read back. Formatting looks each
 * name up in the registry and adds group and channel to the machines found; titles go into the
 * full list only. Writing puts the two texts into MonList.sys and MonList2.sys and returns the
 * paths that failed, while reading takes MonList.sys, cuts machine lines at the comma and drops
 * repeats. Each test has its own temporary folder and registry, so no file passes from one test to
 * another.
 */
#include "shell/monitoring_dialogs/monitoring_list_files.h"

#include "machines/registry/machine_registry.h"
#include "tests/monitoring/table_dashboard/listed_machines.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovra {
namespace {

class MonitoringListFilesTest : public ::testing::Test {
protected:
    MonitoringListFilesTest()
    {
        test::AddMachine(registry, {0, 3, 2}, "MILL1");
        test::AddMachine(registry, {0, 15, 7}, "Lathe 2");
        test::AddMachine(registry, {1, 4, 4}, "Remote");
    }

    // Only builds the path. The folder exists once a test has written a file below it, which the
    // missing-file test relies on.
    std::filesystem::path Setup() const { return dir.Path() / "_SETUP"; }

    test::TempDir dir;
    MachineRegistry registry;
};

TEST_F(MonitoringListFilesTest, FoundMachinesTakeGroupAndChannelAndTitlesStayOutOfTheMachineFile)
{
    const MonitoringListFiles files = FormatMonitoringListFiles(
        {u"_MT_Shop, hall 1", u"MILL1", u"_ST_Lathes", u"Lathe 2", u"Gone", u"mill1", u"Remote", u"_mt_lower"},
        registry);
    // "mill1": the look-up is case-sensitive. "Remote" is server 1's machine:
    // written alone, never as a server-0 group and channel. "_mt_" is no
    // title prefix.
    EXPECT_EQ(files.list,
              "_MT_Shop, hall 1\nMILL1,3,2\n_ST_Lathes\nLathe 2,15,7\nGone\nmill1\nRemote\n_mt_lower\n");
    // The same lines in the same order, less the two titles.
    EXPECT_EQ(files.machines, "MILL1,3,2\nLathe 2,15,7\nGone\nmill1\nRemote\n_mt_lower\n");
}

TEST_F(MonitoringListFilesTest, NonAsciiNamesAreWrittenAsUtf8)
{
    test::AddMachine(registry, {0, 1, 0}, "Fräse Ü");
    const MonitoringListFiles files = FormatMonitoringListFiles({u"Fräse Ü", u"_ST_Größe"}, registry);
    // The literal is split before "e" because a hex escape takes every hex digit that follows:
    // "\x9Fe" would be read as one number.
    EXPECT_EQ(files.list, "Fr\xC3\xA4se \xC3\x9C,1,0\n_ST_Gr\xC3\xB6\xC3\x9F" "e\n");
}

TEST_F(MonitoringListFilesTest, ReadingCutsMachineLinesButKeepsTitlesWhole)
{
    dir.WriteFile("_SETUP/MonList.sys",
                  "_MT_Hall 1, north\r\nMILL1,3,2\r\nmill1\nLathe 2\n\n_ST_A,B\n_MT_hall 1, NORTH\nLathe 2,15,7\n"
                  "Bad\xFF\xFEname,1,1\nlast");
    // mill1, the second Lathe 2 and the second hall title are repeats ignoring case, and the first
    // spelling stays. The empty line is skipped, and "last" counts without a line end. The bytes
    // FF and FE are not valid UTF-8 and come through as the characters with those codes.
    const std::vector<std::u16string> expected = {u"_MT_Hall 1, north", u"MILL1", u"Lathe 2", u"_ST_A,B",
                                                  u"Bad\u00FF\u00FEname", u"last"};
    EXPECT_EQ(ReadMonitoringListItems(Setup()), expected);
}

TEST_F(MonitoringListFilesTest, MissingFileGivesNoItems)
{
    EXPECT_TRUE(ReadMonitoringListItems(Setup()).empty());
}

TEST_F(MonitoringListFilesTest, LargeFileReadsEveryDistinctLine)
{
    std::string text;
    for (int i = 0; i < 10'000; ++i) {
        text += "M" + std::to_string(i) + "," + std::to_string(i % 16) + ",0\n";
    }
    text += std::string(100'000, 'x') + "\n";
    for (int i = 0; i < 10'000; ++i) {
        text += "m" + std::to_string(i) + "\n";  // repeats ignoring case
    }
    dir.WriteFile("_SETUP/MonList.sys", text);
    const std::vector<std::u16string> items = ReadMonitoringListItems(Setup());
    // 10,000 M lines plus the one long line; the 10,000 lower-case names add nothing. The long
    // line is therefore the last item, after M9999 at index 9,999.
    ASSERT_EQ(items.size(), 10'001u);
    EXPECT_EQ(items[9'999], u"M9999");
    EXPECT_EQ(items.back().size(), 100'000u);
}

TEST_F(MonitoringListFilesTest, WrittenFilesReplaceTheOldOnes)
{
    // The old text is longer than the new one, so a write that did not cut the file would leave a
    // tail behind.
    dir.WriteFile("_SETUP/MonList.sys", "old,0,0\nmuch longer old content\n");
    const std::vector<std::filesystem::path> failed = WriteMonitoringListFiles(Setup(), {"A\n", "B\n"});
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(test::TempDir::ReadFile(Setup() / "MonList.sys"), "A\n");
    EXPECT_EQ(test::TempDir::ReadFile(Setup() / "MonList2.sys"), "B\n");
}

TEST_F(MonitoringListFilesTest, AFileThatCannotBeWrittenIsNamedAndTheOtherStillWritten)
{
    // A folder that holds a file cannot be replaced by a plain file, so the first write has to
    // fail.
    dir.WriteFile("_SETUP/MonList.sys/keep", "x");  // a folder where the list belongs
    dir.WriteFile("_SETUP/MonList2.sys", "old2\n");
    const std::vector<std::filesystem::path> failed = WriteMonitoringListFiles(Setup(), {"A\n", "B\n"});
    EXPECT_EQ(failed, std::vector<std::filesystem::path>{Setup() / "MonList.sys"});
    EXPECT_EQ(test::TempDir::ReadFile(Setup() / "MonList.sys" / "keep"), "x");
    EXPECT_EQ(test::TempDir::ReadFile(Setup() / "MonList2.sys"), "B\n");
    // A temporary file left by the failed write would show here by its other extension.
    for (const auto& entry : std::filesystem::directory_iterator(Setup())) {
        EXPECT_EQ(entry.path().extension(), ".sys") << "left behind: " << entry.path();
    }
}

TEST_F(MonitoringListFilesTest, SetupThatIsNoFolderFailsBothFiles)
{
    // With a plain file in the folder's place neither path can be opened, and both are reported.
    dir.WriteFile("_SETUP", "a file");
    EXPECT_EQ(WriteMonitoringListFiles(Setup(), {"A\n", "B\n"}).size(), 2u);
    EXPECT_EQ(test::TempDir::ReadFile(Setup()), "a file");
}

}  // namespace
}  // namespace ovra
