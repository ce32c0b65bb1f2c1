/*
 * Exercises the machine list model without opening a dialog: display times between text and ticks,
 * the rules that admit or refuse a machine or a title, insertion and deletion by row, and the
 * flags copied to and from the dashboard settings. Tests that need a model build their own, load
 * it through SetItems and compare what Items returns, so the order of the tests does not matter.
 * The last test checks a free function that takes machine names from a registry.
 */
#include "shell/monitoring_dialogs/mon_list_model.h"

#include "machines/registry/machine_registry.h"
#include "remote/dashboard_settings.h"
#include "tests/monitoring/table_dashboard/listed_machines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovra {
namespace {

using Items = std::vector<std::u16string>;

TEST(MonListModelTest, DisplayTimesFollowTheRotationRule)
{
    // Digits are read up to the first character that does not fit: "45s" gives 45, and "1e3" gives
    // 1, which is too small and becomes 0 as "5" does. Values over 300 end at 300, even those too
    // long for a 64-bit integer.
    const struct {
        std::u16string text;
        std::int64_t seconds;
    } cases[] = {
        {u"5", 0},      {u"10", 10},  {u"300", 300},          {u"301", 300}, {u"-20", 0},     {u"x", 0},
        {u"", 0},       {u" 42", 42}, {u"1e3", 0},            {u"45s", 45},  {u"+60", 60},
        {u"1000000000000", 300},      {u"99999999999999999999999", 300},     {u"-99999999999999999999", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MonListModel::DisplayTimeFromText(c.text), c.seconds * kTicksPerSecond)
            << std::string(c.text.begin(), c.text.end());
    }
    EXPECT_EQ(MonListModel::DisplayTimeText(0), u"0");
    // The 5 ticks are less than a second and are dropped.
    EXPECT_EQ(MonListModel::DisplayTimeText(120 * kTicksPerSecond + 5), u"120");
}

TEST(MonListModelTest, MachineRefusedWhenListedOrListedWithGroupAndChannel)
{
    MonListModel model;
    model.SetItems({u"MILL10", u"Lathe,0,3", u"_MT_Drill"});
    // Names are compared whole, so MILL10 does not block MILL1. In the same way the title
    // _MT_Drill does not block a machine called Drill.
    EXPECT_TRUE(model.CanAddMachine(u"MILL1"));
    EXPECT_FALSE(model.CanAddMachine(u"mill10"));
    EXPECT_FALSE(model.CanAddMachine(u"LATHE"));
    EXPECT_TRUE(model.CanAddMachine(u"Drill"));
    model.SetItems({u"MILL1,3,2"});
    EXPECT_FALSE(model.CanAddMachine(u"MILL1"));
}

TEST(MonListModelTest, AddAppendsAndInsertKeepsTheSelectionOrderBeforeTheCurrentItem)
{
    MonListModel model;
    model.SetItems({u"A", u"B", u"C", u"D"});
    // The third item current (row 2): the names take positions 3 and 4.
    EXPECT_EQ(model.AddMachines({u"X", u"b", u"Y"}, 2), (std::vector<std::size_t>{2, 3}));
    // "b" is skipped because B is listed, and leaves no gap: X and Y take rows 2 and 3, C and D
    // move to 4 and 5.
    EXPECT_EQ(model.Items(), (Items{u"A", u"B", u"X", u"Y", u"C", u"D"}));
    EXPECT_EQ(model.AddMachines({u"Z", u"x"}), (std::vector<std::size_t>{6}));
    EXPECT_EQ(model.Items().back(), u"Z");
    // A current row past the end appends.
    EXPECT_EQ(model.AddMachines({u"W"}, 99), (std::vector<std::size_t>{7}));
}

TEST(MonListModelTest, DeleteRemovesEveryGivenRow)
{
    MonListModel model;
    model.SetItems({u"A", u"B", u"C", u"D", u"E"});
    // The rows count from the list before the call: 1, 3 and 4 are B, D and E whatever the order.
    // The repeated 1 must not take a second item, and 17 is ignored.
    model.Delete({1, 4, 3, 1, 17});
    EXPECT_EQ(model.Items(), (Items{u"A", u"C"}));
}

TEST(MonListModelTest, TitlesKeepTheirFirstLineAndAreNotRepeated)
{
    EXPECT_EQ(MonListModel::TitleItem(MonListTitleKind::kMain, u"Hall 1, north"), u"_MT_Hall 1, north");
    EXPECT_EQ(MonListModel::TitleItem(MonListTitleKind::kSub, u""), u"_ST_");
    EXPECT_EQ(MonListModel::TitleItem(MonListTitleKind::kSub, u"First\r\nSecond"), u"_ST_First");
    EXPECT_EQ(MonListModel::TitleItem(MonListTitleKind::kMain, u"One\nTwo\rThree"), u"_MT_One");

    MonListModel model;
    model.SetItems({u"A", u"B"});
    EXPECT_EQ(model.AddTitle(MonListTitleKind::kMain, u"Hall"), 2u);
    EXPECT_EQ(model.AddTitle(MonListTitleKind::kMain, u"HALL"), std::nullopt);
    // The same text under the other prefix is a different item, so it is accepted. Inserted at row
    // 1, it pushes the main title from row 2 to 3.
    EXPECT_EQ(model.AddTitle(MonListTitleKind::kSub, u"Hall", 1), 1u);
    EXPECT_EQ(model.Items(), (Items{u"A", u"_ST_Hall", u"B", u"_MT_Hall"}));
}

TEST(MonListModelTest, FlagsAreTheSevenEditedFieldsOnly)
{
    DashboardSettings settings;
    settings.show_job_number = true;
    settings.shift_goal_accuracy = 0.3;
    MonListFlags flags;
    flags.values = {false, true, false, true, false, true, true};
    DashboardSettings changed = settings;
    flags.ApplyTo(changed);
    EXPECT_EQ(MonListFlags::From(changed), flags);
    EXPECT_TRUE(changed.pieces);
    EXPECT_FALSE(changed.timeline_part_number);
    EXPECT_TRUE(changed.timeline_oee);
    // Everything else as it was.
    MonListFlags::From(settings).ApplyTo(changed);
    EXPECT_EQ(changed, settings);
}

TEST(MonListModelTest, MonitoredMachinesOfServerZeroInGroupAndChannelOrder)
{
    MachineRegistry registry;
    // Added out of order on purpose: by group, then channel, A (0,3) comes before B (0,7) and C
    // (2,1).
    test::AddMachine(registry, {0, 2, 1}, "C");
    test::AddMachine(registry, {0, 0, 7}, "B");
    test::AddMachine(registry, {0, 0, 3}, "A");
    test::AddMachine(registry, {0, 1, 0}, "Idle", /*monitored=*/false);
    test::AddMachine(registry, {1, 0, 0}, "Elsewhere");
    EXPECT_EQ(MonitoredMachineNames(registry), (Items{u"A", u"B", u"C"}));
}

}  // namespace
}  // namespace ovra
