/*
 * Checks how lines of a monitoring list become titles and machine slots, first one line at a time,
 * then as a whole list, then from a file on disk. The cases share a registry filled before each
 * test, because a line can name a machine by its address or by its exact registered name. Accepted
 * lines get consecutive numbers, and those numbers are what titles and slots carry on to the later
 * layout.
 */
#include "monitoring/table_dashboard/monitoring_list.h"

#include "machines/registry/machine_registry.h"
#include "tests/monitoring/table_dashboard/listed_machines.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovra {
namespace {

using Kind = MonitoringListEntry::Kind;

class MonitoringListTest : public ::testing::Test {
protected:
    // The names differ in case on purpose: "Lathe" and "lathe" are two machines, so a lookup that
    // ignored case would return the wrong address. IDLE has no monitoring source and FAR AWAY sits
    // on server 2, which gives the list builder two kinds of known machines to skip.
    void SetUp() override
    {
        test::AddMachine(registry_, {0, 3, 5}, "MILL 35");
        test::AddMachine(registry_, {0, 0, 1}, "Lathe");
        test::AddMachine(registry_, {0, 0, 2}, "lathe");
        test::AddMachine(registry_, {0, 1, 0}, "IDLE", /*monitored=*/false);
        test::AddMachine(registry_, {2, 0, 0}, "FAR AWAY");
    }

    MachineRegistry registry_;
};

TEST_F(MonitoringListTest, LinesSplitIntoTitlesAndMachines)
{
    // A number out of range becomes 255 instead of rejecting the line: group 15 is kept but 16 is
    // not, and channel 8 is already too high. An empty machine stands for a name that was not
    // found.
    const struct {
        const char* line;
        Kind kind;
        MachineSpecifier machine;
        const char* title;
    } cases[] = {
        {"_MT_Hall A", Kind::kMainTitle, {}, "Hall A"},
        {"_ST_Cell", Kind::kSubtitle, {}, "Cell"},
        {"_MT_", Kind::kMainTitle, {}, ""},
        {"_MT", Kind::kMachine, {}, ""},                 // shorter than the prefix: a (missing) name
        {"_mt_x", Kind::kMachine, {}, ""},               // prefixes are case-sensitive
        {"whatever,3,5", Kind::kMachine, {0, 3, 5}, ""},  // the name is not used
        {",  3,  5", Kind::kMachine, {0, 3, 5}, ""},      // leading blanks skipped
        {"x,3,5junk", Kind::kMachine, {0, 3, 5}, ""},
        {"x,3", Kind::kMachine, {0, 3, 255}, ""},         // no second comma: channel -1
        {"a,3,", Kind::kMachine, {0, 3, 0}, ""},          // no digits read as 0
        {"a,-3,2", Kind::kMachine, {0, 255, 2}, ""},
        {"x,16,0", Kind::kMachine, {0, 255, 0}, ""},
        {"x,15,8", Kind::kMachine, {0, 15, 255}, ""},
        {"x,99999999999999999999,1", Kind::kMachine, {0, 255, 1}, ""},
        {"Lathe", Kind::kMachine, {0, 0, 1}, ""},          // a bare name: exactly that name
        {"lathe", Kind::kMachine, {0, 0, 2}, ""},
        {"LATHE", Kind::kMachine, {}, ""},
        {"Lat", Kind::kMachine, {}, ""},                   // no partial names
        {"FAR AWAY", Kind::kMachine, {2, 0, 0}, ""},
        {"", Kind::kMachine, {}, ""},
    };
    for (const auto& c : cases) {
        const MonitoringListEntry entry = SplitMonitoringListLine(c.line, registry_);
        EXPECT_EQ(entry.kind, c.kind) << c.line;
        EXPECT_EQ(entry.title, c.title) << c.line;
        if (c.kind == Kind::kMachine) {
            EXPECT_EQ(MachineSpecifier::FromPacked(entry.machine), c.machine) << c.line;
        }
    }
}

TEST_F(MonitoringListTest, AcceptedLinesAreNumberedInFileOrder)
{
    // "nobody" is skipped as well, so "Lathe" on 3 is followed directly by "x,0,2" on 4.
    const MonitoringList list = BuildMonitoringList(
        {"_MT_Hall", "x,3,5", "FAR AWAY", "IDLE", "x,16,0", "_ST_Lathes", "Lathe", "nobody", "x,0,2"}, registry_);
    ASSERT_EQ(list.main_titles.size(), 1u);
    EXPECT_EQ(list.main_titles[0].text, u"Hall");
    EXPECT_EQ(list.main_titles[0].line, 0);
    ASSERT_EQ(list.subtitles.size(), 1u);
    EXPECT_EQ(list.subtitles[0].line, 2);  // the three skipped lines take no number
    EXPECT_EQ(list.machine_slots[SlotIndexOf({0, 3, 5})]->line, 1);
    EXPECT_EQ(list.machine_slots[SlotIndexOf({0, 0, 1})]->line, 3);
    EXPECT_EQ(list.machine_slots[SlotIndexOf({0, 0, 2})]->line, 4);
    EXPECT_FALSE(list.machine_slots[SlotIndexOf({0, 1, 0})]);  // not monitored
    EXPECT_EQ(list.machine_count, 3);
    EXPECT_TRUE(list.HasSlot({0, 3, 5}));
    EXPECT_FALSE(list.HasSlot({1, 3, 5}));  // another server's machine of that address
}

TEST_F(MonitoringListTest, AMachineListedTwiceKeepsItsLaterLine)
{
    const MonitoringList list = BuildMonitoringList({"x,3,5", "Lathe", "MILL 35"}, registry_);
    EXPECT_EQ(list.machine_slots[SlotIndexOf({0, 3, 5})]->line, 2);
    EXPECT_EQ(list.machine_count, 3);
}

TEST_F(MonitoringListTest, TheFileIsReadInTextModeAndAMissingOneIsEmpty)
{
    test::TempDir dir;
    // One title holds valid UTF-8 and the other does not, so the encoding has to be decided per
    // title and not once for the file.
    const auto file = dir.WriteFile("MonList.sys", "_MT_Hall \xC3\x84\r\nLathe\r\n\r\nx,3,5\r\n_ST_\xff\xfe\r\n");
    const MonitoringList list = ReadMonitoringList(file, registry_);
    ASSERT_EQ(list.main_titles.size(), 1u);
    EXPECT_EQ(list.main_titles[0].text, u"Hall \u00C4");
    EXPECT_EQ(list.machine_slots[SlotIndexOf({0, 0, 1})]->line, 1);  // the CR is gone: the name matches
    EXPECT_EQ(list.machine_slots[SlotIndexOf({0, 3, 5})]->line, 2);  // the empty line is skipped
    ASSERT_EQ(list.subtitles.size(), 1u);
    EXPECT_EQ(list.subtitles[0].text, u"\u00FF\u00FE");  // not UTF-8: read as Windows-1252

    const MonitoringList none = ReadMonitoringList(dir.Path() / "missing.sys", registry_);
    EXPECT_EQ(none.machine_count, 0);
    EXPECT_TRUE(none.main_titles.empty());
}

TEST_F(MonitoringListTest, AHundredThousandLinesAreRead)
{
    // Even indexes are subtitles and odd ones repeat one machine, so the last line, 99999, is the
    // one its slot must keep.
    std::vector<std::string> lines;
    for (int i = 0; i < 100000; ++i) {
        lines.push_back(i % 2 == 0 ? "_ST_row" : "x,3,5");
    }
    const MonitoringList list = BuildMonitoringList(lines, registry_);
    EXPECT_EQ(list.subtitles.size(), 50000u);
    EXPECT_EQ(list.machine_count, 50000);
    EXPECT_EQ(list.machine_slots[SlotIndexOf({0, 3, 5})]->line, 99999);
}

}  // namespace
}  // namespace ovra
