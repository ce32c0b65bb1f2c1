/*
 * Exercises the dashboard's model without a window: layout, scrolling, settings and mouse hits.
 * Each test builds a list from text lines, hands it to a model and calls Layout with a client
 * height, which places the rows and sets the scroll maximum. UpdateScrollBar follows where a test
 * needs the bar or the scroll position to match that layout. Most expected numbers come from a
 * design of 33 units for the header and 30 for each row, scaled to the client.
 */
#include "monitoring/table_dashboard/table_dashboard_model.h"

#include "machines/registry/machine_registry.h"
#include "monitoring/table_dashboard/dashboard_position_file.h"
#include "tests/monitoring/table_dashboard/listed_machines.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace ovra {
namespace {

class TableDashboardModelTest : public ::testing::Test {
protected:
    // Two machines in each of the 16 groups, on channels 0 and 1, so that the address lines used
    // below refer to monitored machines and are not skipped.
    void SetUp() override
    {
        for (unsigned i = 0; i < 16; ++i) {
            test::AddMachine(registry_, {0, i, 0}, "M" + std::to_string(i));
            test::AddMachine(registry_, {0, i, 1}, "N" + std::to_string(i));
        }
    }

    // A model over the list's lines.
    TableDashboardModel Model(const std::vector<std::string>& lines, int item_count = 0)
    {
        // The list goes in before ClampSettings, because the item count is limited by the number
        // of listed machines.
        TableDashboardModel model;
        model.SetList(BuildMonitoringList(lines, registry_));
        model.SetItemCount(item_count);
        model.ClampSettings();
        return model;
    }

    // Gives "x,15,0", "x,14,0" and so on, so ten machines end at group 6. The count must not
    // exceed 16, or the group would turn negative.
    static std::vector<std::string> Machines(int count)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < count; ++i) {
            lines.push_back("x," + std::to_string(15 - i) + ",0");  // groups in falling order
        }
        return lines;
    }

    // The machine must have a slot in the list, since the slot is dereferenced without a check.
    static const MonitoringSlot& Slot(const TableDashboardModel& model, MachineSpecifier machine)
    {
        return *model.List().machine_slots[SlotIndexOf(machine)];
    }

    MachineRegistry registry_;
};

TEST_F(TableDashboardModelTest, TitlesAndMachinesKeepFileOrderWhateverTheAddress)
{
    // The addresses are neither rising nor falling, so a layout that walked the slots by address
    // would put 0,1 first instead of fourth.
    TableDashboardModel model = Model({"_MT_Hall", "x,9,0", "_ST_Cell", "x,0,1", "x,4,0"});
    model.Layout(183);  // 33 + 5 x 30: scale 1
    EXPECT_EQ(model.List().main_titles[0].top, 33);
    EXPECT_EQ(Slot(model, {0, 9, 0}).top, 63);
    EXPECT_EQ(model.List().subtitles[0].top, 93);
    EXPECT_EQ(Slot(model, {0, 0, 1}).top, 123);
    EXPECT_EQ(Slot(model, {0, 4, 0}).top, 153);
    EXPECT_EQ(Slot(model, {0, 4, 0}).height, 30);
    EXPECT_EQ(model.RowHeight(), 30);
    EXPECT_EQ(model.BaseFontHeight(), 9);  // 30 x 8 / 25
    EXPECT_EQ(model.ScrollMaximum(), 0);
}

TEST_F(TableDashboardModelTest, AnItemCountScalesRowsToAShareOfTheClientAndScrolls)
{
    // Four rows of 30 units fill 480 pixels at scale 4, giving rows of 120. The header is not part
    // of that share, so the first row starts at 33 x 4 = 132 and fewer than four rows are in view
    // at once.
    TableDashboardModel four = Model(Machines(10), 4);
    four.Layout(480);
    EXPECT_EQ(four.RowHeight(), 120);  // a quarter of the client
    EXPECT_EQ(Slot(four, {0, 15, 0}).top, 132);
    EXPECT_EQ(Slot(four, {0, 6, 0}).height, 120);
    // The largest position shows the last row at the bottom: 10 rows below a
    // header of 33 x 4 pixels, less the client.
    EXPECT_EQ(four.ScrollMaximum(), (33 + 300) * 4 - 480);
    four.UpdateScrollBar();
    EXPECT_TRUE(four.ScrollBar().Visible());

    // With all rows shown the header does count: 333 units go into 480 pixels, a scale of about
    // 1.44. Rounding may cost a pixel, hence the range for the last row's bottom.
    TableDashboardModel all = Model(Machines(10), 0);
    all.Layout(480);
    const MonitoringSlot& last = Slot(all, {0, 6, 0});
    EXPECT_LE(last.top + last.height, 480);
    EXPECT_GE(last.top + last.height, 479);
    EXPECT_EQ(all.ScrollMaximum(), 0);
    all.UpdateScrollBar();
    EXPECT_FALSE(all.ScrollBar().Visible());
}

TEST_F(TableDashboardModelTest, AMachineListedTwiceEndsTheWalkAtItsEarlierLine)
{
    TableDashboardModel model = Model({"x,0,1", "x,3,0", "x,2,0", "x,3,0"});
    model.Layout(400);
    EXPECT_GT(Slot(model, {0, 0, 1}).height, 0);
    EXPECT_EQ(Slot(model, {0, 2, 0}).height, 0);  // after the empty line: not shown
    EXPECT_EQ(Slot(model, {0, 3, 0}).height, 0);
    EXPECT_EQ(model.MachineCount(), 4);
}

TEST_F(TableDashboardModelTest, SettingsAreHeldToTheirRanges)
{
    // The multiplier is held to 25 to 400 and the item count to the three listed machines. An item
    // count of 0 is left alone, because it means all rows.
    const struct {
        int multiplier;
        int items;
        int expected_multiplier;
        int expected_items;
    } cases[] = {{10, 2, 25, 2}, {1000, 3, 400, 3}, {150, 50, 150, 3}, {0, 0, 25, 0}};
    for (const auto& c : cases) {
        TableDashboardModel model = Model(Machines(3));
        DashboardPosition position;
        position.font_multiplier = c.multiplier;
        position.item_count = c.items;
        model.TakeSettings(position);
        model.ClampSettings();
        EXPECT_EQ(model.FontMultiplier(), c.expected_multiplier) << c.multiplier;
        EXPECT_EQ(model.ItemCount(), c.expected_items) << c.items;
    }
}

TEST_F(TableDashboardModelTest, NoClientHeightOrANegativeItemCountLaysOutWithoutFault)
{
    TableDashboardModel empty = Model(Machines(3));
    empty.Layout(0);
    EXPECT_EQ(empty.RowHeight(), 0);
    EXPECT_EQ(empty.ScrollMaximum(), 0);

    TableDashboardModel negative = Model(Machines(3));
    // ClampSettings is not called after this, so Layout itself has to cope with the negative
    // count. 123 pixels are 33 + 3 x 30, which is scale 1.
    negative.SetItemCount(-4);  // shows all, as 0 does
    negative.Layout(183 - 60);
    EXPECT_EQ(negative.RowHeight(), 30);

    TableDashboardModel none = Model({});
    none.Layout(300);
    EXPECT_EQ(none.BaseFontHeight(), 0);  // no row placed: still unset
    EXPECT_EQ(none.RowHeight(), 300 * 30 / 33);
}

TEST_F(TableDashboardModelTest, ScrollingAndTheWheelStayWithinTheRange)
{
    // The maximum here is 333 x 4 - 480 = 852. A line step stays 30 pixels even though a row is
    // 120 high.
    TableDashboardModel model = Model(Machines(10), 4);
    model.Layout(480);
    model.UpdateScrollBar();
    const int max = model.ScrollMaximum();

    EXPECT_TRUE(model.Scroll(ScrollRequest::kBottom));
    EXPECT_EQ(model.ScrollPosition(), max);
    model.Scroll(ScrollRequest::kLineDown);
    EXPECT_EQ(model.ScrollPosition(), max);
    model.Scroll(ScrollRequest::kLineUp);
    EXPECT_EQ(model.ScrollPosition(), max - 30);
    EXPECT_FALSE(model.Scroll(ScrollRequest::kEndScroll));
    model.Scroll(ScrollRequest::kTop);
    EXPECT_EQ(model.ScrollPosition(), 0);

    model.Wheel(-120);
    EXPECT_EQ(model.ScrollPosition(), 120);
    // INT_MIN cannot be negated in an int, and adding its size to the position would overflow too,
    // so these extremes check that the arithmetic holds before the result is limited to the range.
    model.Wheel(INT_MIN);
    EXPECT_EQ(model.ScrollPosition(), max);
    model.Wheel(INT_MAX);
    EXPECT_EQ(model.ScrollPosition(), 0);

    // A relayout that fits every row lowers the position to the new maximum.
    model.Scroll(ScrollRequest::kBottom);
    model.SetItemCount(0);
    model.Layout(480);
    model.UpdateScrollBar();
    EXPECT_EQ(model.ScrollPosition(), 0);
}

TEST_F(TableDashboardModelTest, AClickOnOneCellMakesOneRequest)
{
    const ClickColumns columns{{0, 100}, {100, 200}, {200, 300}};
    TableDashboardModel model = Model({"x,7,0", "x,2,1"});
    model.Layout(93);  // scale 1: rows at 33 and 63
    const MachineIndex first = MachineIndexOf({0, 7, 0});
    const MachineIndex second = MachineIndexOf({0, 2, 1});

    // Press and release must agree in both row and column. The part number case releases at 299,
    // 62, the last pixel of its column and of the first row, since right and bottom edges are
    // exclusive. Each release also clears the pressed name, whether or not a request results.
    const struct {
        const char* name;
        Point down;
        Point up;
        bool ctrl;
        std::optional<DashboardRequest> request;
    } cases[] = {
        {"name", {50, 40}, {60, 50}, false, DashboardRequest{DashboardMessage::kShowShiftGraph, first}},
        {"name with Ctrl", {50, 70}, {50, 80}, true, DashboardRequest{DashboardMessage::kOpenMonitoringFile, second}},
        {"status", {150, 70}, {150, 70}, false, DashboardRequest{DashboardMessage::kSetStatus, second}},
        {"part number", {250, 40}, {299, 62}, false, DashboardRequest{DashboardMessage::kSetPartNumber, first}},
        {"name, then status", {50, 40}, {150, 40}, false, std::nullopt},
        {"name, then the next row", {50, 40}, {50, 70}, false, std::nullopt},
        {"the header", {50, 10}, {50, 10}, false, std::nullopt},
        {"beyond the columns", {350, 40}, {350, 40}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        model.Press(c.down, columns);
        EXPECT_EQ(model.Release(c.up, columns, c.ctrl), c.request) << c.name;
        EXPECT_FALSE(model.PressedName().IsValid()) << c.name;
    }

    model.Press({150, 40}, columns);
    EXPECT_EQ(model.PressedStatus(), MachineSpecifier(0, 7, 0));
    EXPECT_FALSE(model.PressedName().IsValid());
}

TEST_F(TableDashboardModelTest, HitsFollowTheScrollPosition)
{
    // Four items in 120 pixels give scale 1. After one line step, y 40 means 70 in the content,
    // which is in the second row (63 to 93), group 14; unscrolled it would be group 15.
    TableDashboardModel model = Model(Machines(10), 4);
    model.Layout(120);  // scale 1: rows of 30 from 33
    model.UpdateScrollBar();
    model.Scroll(ScrollRequest::kLineDown);
    EXPECT_EQ(model.HitTest({5, 40}, {0, 100}), MachineSpecifier(0, 14, 0));
    EXPECT_FALSE(model.HitTest({100, 40}, {0, 100}).IsValid());  // the right edge is outside
}

}  // namespace
}  // namespace ovra
