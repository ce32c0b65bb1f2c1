/*
 * Follows the department dashboard from machine states to a clickable table. Rows are picked by
 * state and sorted by time, row height and font come from the window's height, and points are
 * mapped back to machines through the row positions and the column rectangles. The model keeps
 * rows, layout, scroll position, settings and the pressed cell between calls, so rows are set
 * before the layout is computed and a press comes before its release.
 */
#include "monitoring/department_dashboard/department_dashboard_model.h"

#include "machines/production/shift_schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovra {
namespace {

constexpr Ticks kSecond = kTicksPerSecond;

TEST(DepartmentRows, OnlyWatchedStatesByteForByteNewestOrOldestFirstWithTiesInMachineOrder)
{
    const std::vector<DepartmentMachineState> machines = {
        {{0, 0, 0}, "CYCLE ON", 50 * kSecond},
        {{0, 0, 1}, "ALARM", 70 * kSecond},
        {{0, 1, 0}, "cycle on", 90 * kSecond},  // differs only in case: not watched
        {{0, 2, 3}, "CYCLE OFF", 70 * kSecond},
        {{0, 3, 0}, "LOCKED", 10 * kSecond},
        {{0, 4, 0}, "ALARM", 70 * kSecond},
    };
    const std::vector<std::string> watched = {"ALARM", "CYCLE ON", "LOCKED"};

    const auto newest = SelectDepartmentRows(machines, watched, false);
    EXPECT_EQ(newest, (std::vector<DepartmentRow>{{{0, 0, 1}, 70 * kSecond},
                                                  {{0, 4, 0}, 70 * kSecond},
                                                  {{0, 0, 0}, 50 * kSecond},
                                                  {{0, 3, 0}, 10 * kSecond}}));
    // Not the first result reversed: the two machines at 70 seconds keep their machine order, {0,
    // 0, 1} before {0, 4, 0}, in both directions.
    const auto oldest = SelectDepartmentRows(machines, watched, true);
    EXPECT_EQ(oldest, (std::vector<DepartmentRow>{{{0, 3, 0}, 10 * kSecond},
                                                  {{0, 0, 0}, 50 * kSecond},
                                                  {{0, 0, 1}, 70 * kSecond},
                                                  {{0, 4, 0}, 70 * kSecond}}));
    EXPECT_TRUE(SelectDepartmentRows(machines, {}, false).empty());
}

TEST(DepartmentLayout, RowsScaleToTheHeightTheListLeaves)
{
    // With an item count of 0 the rows present set the scale; otherwise the count does, raised to
    // 13 and capped by the number of machines. A content height of 0 means that everything fits: 3
    // rows and the header at 30 px use 120 of the 390 px.
    const struct {
        const char* name;
        int list_height, client_height, rows, item_count, machine_count;
        int row_height, content_height;
        std::optional<int> font_base;
    } cases[] = {
        // 608 px below the list, all of 10 rows: 608 / 304 x 30 = 60; header
        // and rows take 660 px, more than there is.
        {"show all", 24, 24 + 608, 10, 0, 40, 60, 24 + 660, 19},
        // Item count 5 of 40 machines sizes for 13 rows.
        {"at least 13 rows", 20, 20 + 390, 3, 5, 40, 30, 0, 9},
        // 2000 of 40 machines sizes for the 40.
        {"capped by the machines for the layout", 20, 20 + 1200, 3, 2000, 40, 30, 0, 9},
        // No row: the header is one row high, nothing scrolls, the font stays.
        {"no row", 20, 20 + 340, 0, 0, 40, 300, 0, std::nullopt},
        // A window smaller than the list: nothing to share.
        {"20 px high", 24, 20, 2, 0, 40, 0, 24, 0},
    };
    for (const auto& c : cases) {
        const DepartmentLayout layout =
            LayoutDepartmentRows(c.list_height, c.client_height, c.rows, c.item_count, c.machine_count);
        EXPECT_EQ(layout.row_height, c.row_height) << c.name;
        EXPECT_EQ(layout.header_top, c.list_height) << c.name;
        EXPECT_EQ(layout.first_row_top, c.list_height + c.row_height) << c.name;
        EXPECT_EQ(layout.content_height, c.content_height) << c.name;
        EXPECT_EQ(layout.font_base, c.font_base) << c.name;
    }
}

TEST(DepartmentModel, TheLastRowScrollsNoHigherThanTheWindowsBottom)
{
    DepartmentDashboardModel model;
    std::vector<DepartmentRow> rows;
    for (unsigned i = 0; i < 10; ++i) {
        rows.push_back({{0, i, 0}, 0});
    }
    model.SetRows(rows);
    model.Layout(24, 24 + 608);
    EXPECT_EQ(model.ScrollMaximum(), 660 - 608);
    model.UpdateScrollBar();
    EXPECT_TRUE(model.ScrollBar().Visible());
    model.Wheel(-100000);
    EXPECT_EQ(model.ScrollPosition(), 52);
    // Row 9 starts at 24 + 60 + 9 x 60 = 624. Scrolled by 52 it runs from 572 to 632, the window's
    // bottom edge.
    EXPECT_EQ(model.RowRect(9, {0, 10}).bottom, 24 + 608);
    model.Wheel(100000);
    EXPECT_EQ(model.ScrollPosition(), 0);
    EXPECT_EQ(model.FontBase(), 19);
    EXPECT_EQ(model.RowFontHeight(), 19);
}

TEST(DepartmentModel, ClicksNameTheMachineWhoseCellWentDownAndUp)
{
    DepartmentDashboardModel model;
    model.SetRows({{{0, 1, 2}, 0}, {{0, 3, 4}, 0}});
    // The header takes y 20 to 50, so y 60 falls in the first row and y 90 in the second.
    model.Layout(20, 20 + 32 * 2);  // rows of 30 px from y 50
    // Five columns of 100 px: x 50 is in the name, 150 in the status and 250 in the part number.
    const DepartmentColumns columns = ComputeDepartmentColumns({0, 0, 500, 200});
    const Point first_name{50, 60};
    const Point second_status{150, 90};
    const Point second_part{250, 90};
    const Point header{50, 30};

    EXPECT_EQ(model.HitTest(first_name, columns[0]), MachineSpecifier(0, 1, 2));
    EXPECT_TRUE(model.HitTest(header, columns[0]).IsInvalid());
    // HitTest looks within the column it is given, so a valid row isn't enough when x lies
    // elsewhere.
    EXPECT_TRUE(model.HitTest({350, 60}, columns[2]).IsInvalid());  // the timestamp column

    const struct {
        const char* name;
        Point down, up;
        bool ctrl;
        std::optional<DashboardRequest> request;
    } cases[] = {
        {"name", first_name, first_name, false,
         DashboardRequest{DashboardMessage::kShowShiftGraph, MachineIndexOf({0, 1, 2})}},
        {"name with Ctrl", first_name, first_name, true,
         DashboardRequest{DashboardMessage::kOpenMonitoringFile, MachineIndexOf({0, 1, 2})}},
        {"status", second_status, second_status, false,
         DashboardRequest{DashboardMessage::kSetStatus, MachineIndexOf({0, 3, 4})}},
        {"part", second_part, second_part, false,
         DashboardRequest{DashboardMessage::kSetPartNumber, MachineIndexOf({0, 3, 4})}},
        {"moved to another row", first_name, Point{50, 90}, false, std::nullopt},
        {"moved to another column", first_name, Point{150, 60}, false, std::nullopt},
        {"down on the header", header, header, false, std::nullopt},
    };
    // One model serves all the cases. Release forgets the pressed cell whether or not it returns a
    // request, so an abandoned press can't pair with a later release.
    for (const auto& c : cases) {
        model.Press(c.down, columns);
        EXPECT_EQ(model.Release(c.up, columns, c.ctrl), c.request) << c.name;
        EXPECT_TRUE(model.PressedName().IsInvalid()) << c.name;
        EXPECT_TRUE(model.PressedStatus().IsInvalid()) << c.name;
        EXPECT_TRUE(model.PressedPart().IsInvalid()) << c.name;
    }
}

TEST(DepartmentColumns, FiveRoundedFifthsTheLastTakesTheRest)
{
    const DepartmentColumns columns = ComputeDepartmentColumns({0, 0, 503, 10});
    // A fifth of 503 is 100.6, rounded to 101 and repeated four times up to 404, which leaves 99
    // px for the last column. Rounding each edge by itself would put the second one at 201, not
    // 202.
    const std::vector<std::pair<int, int>> expected = {{0, 101}, {101, 202}, {202, 303}, {303, 404}, {404, 503}};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].left, expected[i].first) << i;
        EXPECT_EQ(columns[i].right, expected[i].second) << i;
    }
}

TEST(DepartmentCellTexts, TimesFloorToTheSecondInUtcAndADayShowsDashes)
{
    // One tick short of the next second, so rounding to the nearest would show 21 seconds.
    EXPECT_EQ(DepartmentTimestampText(1'700'000'000 * kSecond + kSecond - 1), u"2023-11-14 22:13:20");
    EXPECT_EQ(DepartmentTimestampText(-1), u"1969-12-31 23:59:59");  // before 1970: rounded down
    EXPECT_EQ(DepartmentElapsedText(3725 * kSecond + kSecond / 2, 0), u"01:02:05");
    // Hours that wrapped at a day would show 00:00:01 here and pass for a fresh state.
    EXPECT_EQ(DepartmentElapsedText((86400 + 1) * kSecond, 0), u"--:--:--");
    EXPECT_EQ(DepartmentNameText("MILL 1", 2), u"MILL 1\n2");
    EXPECT_EQ(DepartmentPartText("P-100", ""), u"P-100");
    EXPECT_EQ(DepartmentPartText("P-100", "ANNA"), u"P-100\nANNA");
}

TEST(DepartmentCellTexts, ShiftNumberIsTheSlotPlusOneAndZeroOutsideTheShifts)
{
    // A default schedule puts this time in no shift. Slots are numbered from 1, so 0 can't be
    // mistaken for the first one.
    EXPECT_EQ(DepartmentShiftNumber(ShiftSchedule{}, 1'700'000'000 * kSecond), 0);
}

TEST(DepartmentFontDialog, ItemCountAndOrderAsTheDialogGaveThem)
{
    // 0 stands for showing all rows, so it is kept, and show_all turns a count of 40 into it.
    // Other counts below 13 are raised to 13.
    const struct {
        int count;
        bool show_all;
        int expected;
    } cases[] = {{5, false, 13}, {1, false, 13}, {12, false, 13}, {13, false, 13}, {2000, false, 2000},
                 {0, false, 0},  {40, true, 0}};
    for (const auto& c : cases) {
        const DepartmentViewSettings s = ApplyDepartmentFontDialog(150, c.count, c.show_all, true);
        EXPECT_EQ(s.item_count, c.expected) << c.count << " " << c.show_all;
        EXPECT_EQ(s.font_multiplier, 150);
        EXPECT_TRUE(s.oldest_first);
    }

    DepartmentDashboardModel model;
    // The multiplier comes first, then the item count. The multiplier is held within 25 to 400; a
    // negative count becomes 13, while 0 stays 0.
    model.SetSettings({1000, -4, false});
    model.ClampSettings();
    EXPECT_EQ(model.Settings().font_multiplier, 400);
    EXPECT_EQ(model.Settings().item_count, 13);
    model.SetSettings({3, 0, false});
    model.ClampSettings();
    EXPECT_EQ(model.Settings().font_multiplier, 25);
    EXPECT_EQ(model.Settings().item_count, 0);
}

}  // namespace
}  // namespace ovra
