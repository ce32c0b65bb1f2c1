/*
 * Checks how shift start times travel from monitoring files to list text and report rows. For the
 * current shift, the monitoring list and the registry give the machines, and each machine's
 * address leads to a file in its server's _TMP folder. For a previous shift, one chosen file leads
 * to the others in its folder with the same day and shift number. Two readers turn file bytes into
 * the same three texts, but by different rules, so the tests run both over the same bytes.
 */
#include "monitoring/shift_start/shift_start_rows.h"

#include "foundation/app_path_configuration.h"
#include "foundation/time_ticks.h"
#include "machines/registry/machine_registry.h"
#include "tests/monitoring/table_dashboard/listed_machines.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace ovra {
namespace {

TEST(ShiftStartListText, TwoTabsAfterShortNamesOneAfterLongOnes)
{
    struct Case {
        std::string name;
        std::string separator;
    };
    // Character count alone does not decide the separator: "MILL 12" and "MILL_12" both have seven
    // characters, yet the first takes two tabs and the second one.
    const std::vector<Case> cases = {
        {"", "\t\t"},        {"MILL 1", "\t\t"},    {"LATHE6", "\t\t"},  {"MILL 12", "\t\t"},
        {"MILL_12", "\t"},   {"LATHE-08", "\t"},    {"HORIZONTAL 5", "\t"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShiftStartListText(c.name, "03/05/2005", "06:00:00", "06:12:30"),
                  c.name + c.separator + "03/05/2005   06:00:00\t06:12:30")
            << c.name;
    }
}

TEST(ShiftStartRow, TimesComeFromTheDateAndEachTimeText)
{
    // The cycle start text carries no date of its own, so both moments get the shift's date.
    const ShiftStartRow row = MakeShiftStartRow("MILL", {"03/05/2005", "06:00:00", "06:12:30"});
    EXPECT_EQ(row.machine_name, "MILL");
    EXPECT_EQ(row.shift_start.date, CalendarDate(2005, 3, 5));
    EXPECT_EQ(row.shift_start.time_of_day, 6 * kTicksPerHour);
    EXPECT_EQ(row.first_cycle_start.date, CalendarDate(2005, 3, 5));
    EXPECT_EQ(row.first_cycle_start.time_of_day, 6 * kTicksPerHour + 12 * kTicksPerMinute + 30 * kTicksPerSecond);
}

struct ReaderCase {
    const char* what;
    std::string bytes;
    ShiftStartTexts current;   // ReadCurrentShiftStart
    ShiftStartTexts previous;  // ReadPreviousShiftStart (its date always the default)
};

TEST(ShiftStartReaders, CurrentAndPreviousShiftFiles)
{
    // 1,048,576 characters without a comma: the current reader must return the line whole as the
    // date, and both readers must still find the line after it.
    const std::string kLongLine(1 << 20, 'x');
    // The readers differ in two ways. The current one also searches the first line for _CON, so
    // the first case gives 06:00:00, while the previous one starts at the second line and gives
    // 06:20:00. A lone CR ends a line only for the previous one; the current one sees a single
    // line there, and its second field runs across the CR to the next comma. For both, the cycle
    // time is the second field of the matching line, and a matching line without a comma leaves
    // the default.
    const std::vector<ReaderCase> cases = {
        {"first line holds _CON",
         "03/05/2005,06:00:00,_CON\n03/05/2005,06:20:00,_CON\n",
         {"03/05/2005", "06:00:00", "06:00:00"},
         {"00/00/0000", "06:00:00", "06:20:00"}},
        {"first _CON line after the start",
         "03/05/2005,06:00:00,IDLE\n03/05/2005,06:12:30,RUN_CON\n03/05/2005,06:20:00,_CON\n",
         {"03/05/2005", "06:00:00", "06:12:30"},
         {"00/00/0000", "06:00:00", "06:12:30"}},
        {"no _CON line",
         "03/05/2005,06:00:00,IDLE\n03/05/2005,06:10:00,RUN\n",
         {"03/05/2005", "06:00:00", "00:00:00"},
         {"00/00/0000", "06:00:00", "00:00:00"}},
        {"CR LF line ends",
         "03/05/2005,06:00:00\r\n03/05/2005,06:12:30,_CON\r\n",
         {"03/05/2005", "06:00:00", "06:12:30"},
         {"00/00/0000", "06:00:00", "06:12:30"}},
        {"CR line ends: one line in text mode",
         "03/05/2005,06:00:00\r03/05/2005,06:12:30,_CON\r",
         {"03/05/2005", "06:00:00\r03/05/2005", "06:00:00\r03/05/2005"},
         {"00/00/0000", "06:00:00", "06:12:30"}},
        {"second field to the line end",
         "03/05/2005,06:00:00\n_CON,06:12:30\n",
         {"03/05/2005", "06:00:00", "06:12:30"},
         {"00/00/0000", "06:00:00", "06:12:30"}},
        {"lines without commas: the first is all date",
         "03/05/2005 06:00:00\n_CON\n",
         {"03/05/2005 06:00:00", "00:00:00", "00:00:00"},
         {}},
        {"a first line of only the date", "03/05/2005\n", {"03/05/2005", "00:00:00", "00:00:00"}, {}},
        {"an empty first line is an empty date", "\n_CON,06:12:30\n", {"", "00:00:00", "06:12:30"},
         {"00/00/0000", "00:00:00", "06:12:30"}},
        {"a 1 MB line without a comma first",
         kLongLine + "\n03/05/2005,06:12:30,_CON\n",
         {kLongLine, "00:00:00", "06:12:30"},
         {"00/00/0000", "00:00:00", "06:12:30"}},
        {"binary bytes",
         std::string("\0\xff\x80,\x01\x02", 6) + "\n\xfe_CON\n",
         {std::string("\0\xff\x80", 3), "\x01\x02", "00:00:00"},
         {"00/00/0000", "\x01\x02", "00:00:00"}},
        {"empty file", "", {}, {}},
    };

    const test::TempDir dir;
    for (const ReaderCase& c : cases) {
        const std::filesystem::path file = dir.WriteFile("data.SYS_", c.bytes);
        EXPECT_EQ(ReadCurrentShiftStart(file), c.current) << c.what;
        EXPECT_EQ(ReadPreviousShiftStart(file), c.previous) << c.what;
    }
    EXPECT_EQ(ReadCurrentShiftStart(dir.Path() / "missing"), ShiftStartTexts{});
    EXPECT_EQ(ReadPreviousShiftStart(dir.Path() / "missing"), ShiftStartTexts{});
}

TEST(ShiftStartReaders, FileNameHoldsGroupInHexAndChannel)
{
    // The server number is not part of the name: {1, 15, 7} gives f7, with no trace of the 1.
    // Machines on two servers can therefore share a file name, and only the folder tells them
    // apart.
    EXPECT_EQ(CurrentShiftFileName({0, 0}), "MonitorData00.SYS_");
    EXPECT_EQ(CurrentShiftFileName({10, 3}), "MonitorDataa3.SYS_");
    EXPECT_EQ(CurrentShiftFileName({1, 15, 7}), "MonitorDataf7.SYS_");
}

// A program folder with a monitoring list, and server 1 installed elsewhere.
class CurrentShiftTest : public ::testing::Test {
protected:
    CurrentShiftTest() : folders(dir.Path() / "program")
    {
        RemoteServerEntry server0;
        RemoteServerEntry server1;
        server1.path = dir.Path() / "server1";
        folders.SetServers({server0, server1});
    }

    void WriteList(std::string_view text) { dir.WriteFile("program/_SETUP/MonList.sys", text); }

    // Must stay declared before folders, whose constructor argument uses dir.Path(); members are
    // built in order of declaration.
    test::TempDir dir;
    AppPathConfiguration folders;
    MachineRegistry registry;
};

TEST_F(CurrentShiftTest, ValidMachineLinesInFileOrderEachFromItsServersTmp)
{
    test::AddMachine(registry, {0, 1}, "beta");
    test::AddMachine(registry, {0, 2}, "Alpha", /*monitored=*/false);
    test::AddMachine(registry, {1, 2, 3}, "GAMMA");
    // A registered name decides over the address on its line: "x,0,2" still yields Alpha, whose
    // monitored flag does not matter here, and "GAMMA" needs no address at all. An unknown name
    // without an address, a group of 16 and a line with no channel are skipped, while "new,3,4"
    // counts on its address alone.
    WriteList("_MT_Shop\r\n"
              "beta,0,1\r\n"
              "_ST_Mills\r\n"
              "x,0,2\r\n"
              "GAMMA\r\n"
              "nobody\r\n"
              "bad,16,0\r\n"
              "bad,0\r\n"
              "new,3,4\r\n");
    dir.WriteFile("program/_TMP/MonitorData01.SYS_", "03/05/2005,06:00:00\n03/05/2005,06:05:00,_CON\n");
    // Written on Windows: the server's folder and file in other letter cases.
    dir.WriteFile("server1/_tmp/monitordata23.sys_", "03/05/2005,22:00:00,_CON\n");
    // Server 0's file of the same address must not be read for server 1's machine.
    dir.WriteFile("program/_TMP/MonitorData23.SYS_", "01/01/2001,01:00:00,_CON\n");

    EXPECT_EQ(ReadShiftStartMachines(folders.GetSetupFolder() / "MonList.sys", registry),
              (std::vector<MachineSpecifier>{{0, 1}, {0, 2}, {1, 2, 3}, {3, 4}}));

    const std::vector<ShiftStartEntry> entries = LoadCurrentShiftEntries(folders, registry);
    const std::vector<ShiftStartEntry> expected = {
        {"beta", {"03/05/2005", "06:00:00", "06:05:00"}},
        {"Alpha", {}},
        {"GAMMA", {"03/05/2005", "22:00:00", "22:00:00"}},
        {"", {}},  // unknown to the registry: made there with its default name
    };
    EXPECT_EQ(entries, expected);
    // Three machines were added above and {3, 4} is the fourth, so the skipped lines left nothing
    // in the registry.
    EXPECT_EQ(registry.ListSpecifiers().size(), 4u);
}

TEST_F(CurrentShiftTest, MissingListGivesNoMachines)
{
    EXPECT_TRUE(LoadCurrentShiftEntries(folders, registry).empty());
}

TEST_F(CurrentShiftTest, ListNamedInAnotherCaseIsRead)
{
    test::AddMachine(registry, {0, 1}, "beta");
    // On a file system that tells letter cases apart, opening MonList.sys directly would miss this
    // file.
    dir.WriteFile("program/_SETUP/MONLIST.SYS", "beta,0,1\n");
    EXPECT_EQ(LoadCurrentShiftEntries(folders, registry).size(), 1u);
}

class PreviousShiftTest : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& name, std::string_view text = "03/05/2005,06:00:00\n")
    {
        return dir.WriteFile("2005-03/" + name, text);
    }

    test::TempDir dir;
};

TEST_F(PreviousShiftTest, FilesOfTheSameShiftDayAndNumber)
{
    const std::filesystem::path chosen =
        Write("Mar05_beta_SHIFT2.MON", "03/05/2005,14:00:00,_CON\n03/05/2005,14:07:00,_CON\n");
    Write("Mar05_Alpha_SHIFT2_HEAD1.MON", "03/05/2005,14:00:01\r03/05/2005,14:09:00,_CON\r");
    Write("Mar05_GAMMA_SHIFT2_PALLET3.MON", "");
    Write("Mar05_beta_SHIFT1.MON");      // another shift
    Write("Mar06_beta_SHIFT2.MON");      // another day
    Write("Mar05_noshift.MON");          // no "_SHIFT"
    Write("Marxx_beta_SHIFT2.MON");      // no digit
    Write("Mar05_beta_SHIFT2.txt");      // any regular file of the shift's name counts
    std::filesystem::create_directory(dir.Path() / "2005-03" / "Mar05_folder_SHIFT2.MON");
    // Opening a FIFO for reading blocks until a writer appears, so a loader that did not skip it
    // by its file type would hang here.
    ASSERT_EQ(mkfifo((dir.Path() / "2005-03" / "Mar05_fifo_SHIFT2.MON").c_str(), 0600), 0);

    std::vector<ShiftStartEntry> entries = LoadPreviousShiftEntries(chosen);
    // Directory order is unspecified, so the entries are sorted before comparing. The four start
    // texts all differ, which is why Alpha starts one second after the chosen file, and HH:MM:SS
    // texts sort in time order.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.texts.shift_start < b.texts.shift_start; });
    // GAMMA's file is empty and still gets a date, so the date cannot come from the file's text;
    // its path holds the parts, in 2005-03 and Mar05.
    const std::vector<ShiftStartEntry> expected = {
        {"GAMMA", {"03/05/2005", "00:00:00", "00:00:00"}},
        {"beta", {"03/05/2005", "06:00:00", "00:00:00"}},
        {"beta", {"03/05/2005", "14:00:00", "14:07:00"}},
        {"Alpha", {"03/05/2005", "14:00:01", "14:09:00"}},
    };
    EXPECT_EQ(entries, expected);
}

TEST_F(PreviousShiftTest, ManyFilesOnlyTheShiftsAreRead)
{
    const std::filesystem::path folder = dir.Path() / "2005-03";
    std::filesystem::create_directories(folder);
    for (int day = 1; day <= 28; ++day) {
        // This makes 28 x 360 = 10,080 files. Shift 1 goes to the machines divisible by 3, which
        // leaves 120 of them for Mar07.
        for (int machine = 0; machine < 360; ++machine) {
            const std::string name = fmt::format("Mar{:02}_M{}_SHIFT{}.MON", day, machine, 1 + machine % 3);
            std::FILE* file = std::fopen((folder / name).c_str(), "w");
            ASSERT_NE(file, nullptr);
            std::fclose(file);
        }
    }
    EXPECT_EQ(FindSameShiftFiles(dir.Path() / "2005-03" / "Mar07_M0_SHIFT1.MON").size(), 120u);
}

TEST_F(PreviousShiftTest, UnreadableChosenNameGivesNothing)
{
    // A matching file is present, so the empty result for notes.MON comes from the chosen name and
    // not from an empty folder.
    Write("Mar05_beta_SHIFT2.MON");
    EXPECT_TRUE(FindSameShiftFiles(dir.Path() / "2005-03" / "notes.MON").empty());
    EXPECT_TRUE(FindSameShiftFiles(dir.Path() / "missing" / "Mar05_beta_SHIFT2.MON").empty());
}

}  // namespace
}  // namespace ovra
