#include "monitoring/shift_dashboards/shift_strips.h"

#include "machines/history/machine_history.h"
#include "monitoring/goals/shift_goal_rows.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ovra {
namespace {

constexpr Ticks kHour = kTicksPerHour;
constexpr Ticks kDay = 24 * kHour;
constexpr Ticks kMonday = 19000 * kDay;  // a UTC midnight

MachineStatus Production(std::uint8_t cycle)
{
    MachineStatus status;
    status.state = ProductionStateId();
    status.cycle = cycle;
    return status;
}

// A history whose records run from `first` for `span`.
std::unique_ptr<MachineHistory> Records(Ticks first, Ticks span)
{
    auto history = std::make_unique<MachineHistory>(first, HeadCommands{}, PartCountFlags{});
    history->AddStatus(Production(kCycleOn), first);
    history->AddStatus(Production(kCycleOff), first + span);
    return history;
}

TEST(ShiftStrips, LoadedSlotsShareTheBandAndTheLongestSpan)
{
    const Rect band{0, 100, 600, 145};
    {
        ShiftSlotRowData none;
        none.histories[1] = Records(kMonday, kHour);  // a history not to be drawn
        EXPECT_TRUE(PlanShiftStrips(none, band).empty());
    }
    {
        ShiftSlotRowData one;
        one.histories[1] = Records(kMonday + 6 * kHour, kHour);
        one.has_data[1] = true;
        const std::vector<ShiftStrip> strips = PlanShiftStrips(one, band);
        ASSERT_EQ(strips.size(), 1u);
        EXPECT_EQ(strips[0].slot, 1);
        EXPECT_EQ(strips[0].rect, band);
    }
    {
        // Shift 1 of 8 h and shift 3 of 10 h, both drawn over 10 h from their
        // own first record; shift 2 loaded with the shortest span.
        ShiftSlotRowData three;
        three.histories[0] = Records(kMonday + 6 * kHour, 8 * kHour);
        three.histories[1] = Records(kMonday + 14 * kHour + 5, kHour);
        three.histories[2] = Records(kMonday - 2 * kHour, 10 * kHour);
        three.has_data = {true, true, true};
        const std::vector<ShiftStrip> strips = PlanShiftStrips(three, band);
        ASSERT_EQ(strips.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(strips[k].slot, k);
            EXPECT_EQ(strips[k].rect, (Rect{0, 100 + 15 * k, 600, 115 + 15 * k})) << k;
        }
        EXPECT_EQ(strips[0].start, kMonday + 6 * kHour);
        EXPECT_EQ(strips[0].end, kMonday + 16 * kHour);
        // Floored and ceiled to the 600-s step of a 10-h span.
        EXPECT_EQ(strips[1].start, kMonday + 14 * kHour);
        EXPECT_EQ(strips[1].end, kMonday + 24 * kHour + 600 * kTicksPerSecond);
        EXPECT_EQ(strips[2].start, kMonday - 2 * kHour);
        EXPECT_EQ(strips[2].end, kMonday + 8 * kHour);
    }
    {
        // 46 pixels for two strips of 23; 47 leaves the last pixel empty.
        ShiftSlotRowData two;
        two.histories[0] = Records(kMonday, kHour);
        two.histories[2] = Records(kMonday, kHour);
        two.has_data = {true, false, true};
        const std::vector<ShiftStrip> strips = PlanShiftStrips(two, {0, 0, 10, 47});
        ASSERT_EQ(strips.size(), 2u);
        EXPECT_EQ(strips[1].slot, 2);
        EXPECT_EQ(strips[1].rect, (Rect{0, 23, 10, 46}));
    }
}

TEST(ShiftStrips, TheStepFollowsTheSpan)
{
    const struct {
        Ticks span;
        Ticks step;
    } cases[] = {
        {0, 10 * kTicksPerSecond},
        {30 * kTicksPerMinute, 10 * kTicksPerSecond},
        {30 * kTicksPerMinute + 1, 60 * kTicksPerSecond},
        {2 * kHour, 60 * kTicksPerSecond},
        {2 * kHour + 1, 600 * kTicksPerSecond},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShiftStripStep(c.span), c.step) << c.span;
    }
}

TEST(ShiftStrips, AHistoryWithoutRecordsGivesAnEmptyWindow)
{
    ShiftSlotRowData row;
    row.histories[0] = std::make_unique<MachineHistory>(kMonday, HeadCommands{}, PartCountFlags{});
    row.has_data[0] = true;  // no records at all
    const std::vector<ShiftStrip> strips = PlanShiftStrips(row, {0, 0, 100, 30});
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0].start, strips[0].end);  // nothing for the timeline to draw
}

}  // namespace
}  // namespace ovra
