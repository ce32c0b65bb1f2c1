/*
 * Checks the arithmetic and bookkeeping behind the plot with no window, chart or timer involved.
 * Ranges, drawn counts and typed speeds go straight from hand-made inputs to the function under
 * test. The legend tests first build an order and a table with MakeLegendTools and must pass both
 * to PlotLegend::Update before they read a box. Boxes run RAPID, "ON", the tools, then "ALL", so
 * tool t sits in box t + 1.
 */
#include "editor/plot/plot_animation.h"
#include "editor/plot/plot_legend.h"
#include "editor/plot/plot_scale.h"
#include "editor/plot/plot_speed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ovra {
namespace {

using platform::AxisRange;
using platform::PathAxis;

TEST(PlotScaleTest, TwoDimensionalRangesGetOneScaleOnTheirPlanesAxes)
{
    // X 0..10, Y 0..4, Z -2..0.
    const PathBounds extent{0, 10, 0, 4, -2, 0};
    struct Case {
        std::int32_t plane;
        AxisRange horizontal;
        AxisRange vertical;
    };
    // The longer axis of the plane keeps its range and the other is widened about its own centre
    // to the same length. For XY, X spans 10 and Y is centred on 2, so Y becomes 2 - 5 to 2 + 5.
    // The YZ row shows that an axis off the plane has no say: X spans 10, yet the common length is
    // Y's 4.
    const Case cases[] = {
        {kPlaneXY, {0, 10}, {-3, 7}},
        {kPlaneXZ, {0, 10}, {-6, 4}},
        {kPlaneYZ, {0, 4}, {-2 - 1, 0 + 1}},
        {kLathePlane, {-6, 4}, {0, 10}},   // Z across, X up
    };
    for (const Case& c : cases) {
        const Ranges2D ranges = EqualScaleRanges2D(extent, c.plane);
        EXPECT_EQ(ranges.horizontal, c.horizontal) << c.plane;
        EXPECT_EQ(ranges.vertical, c.vertical) << c.plane;
    }
    EXPECT_EQ(AxesOfPlane(kLathePlane).horizontal, PathAxis::kZ);
    EXPECT_EQ(AxisTitle(AxesOfPlane(kPlaneYZ).vertical), u"Z-Axis");
}

TEST(PlotScaleTest, ThreeDimensionalRangesWidenTheTwoSmallerAndZeroWhatIsNoNumber)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        PathBounds bounds;
        Ranges3D expected;
    };
    // Axes that tie for the longest both stay as they are. In the last row each NaN counts as 0,
    // giving X 0..10 and a Y with no length at 0, which then widens to -5..5.
    const Case cases[] = {
        {"X largest", {0, 10, 0, 4, 0, 2}, {{0, 10}, {-3, 7}, {-4, 6}}},
        {"Y largest", {0, 2, 0, 10, 0, 4}, {{-4, 6}, {0, 10}, {-3, 7}}},
        {"Z largest", {0, 2, 0, 4, 0, 10}, {{-4, 6}, {-3, 7}, {0, 10}}},
        {"X ties Y", {0, 4, 0, 4, 0, 2}, {{0, 4}, {0, 4}, {-1, 3}}},
        {"all equal", {0, 4, 0, 4, 0, 4}, {{0, 4}, {0, 4}, {0, 4}}},
        {"not numbers", {nan, 10, 0, nan, 0, 0}, {{0, 10}, {-5, 5}, {-5, 5}}},
    };
    for (const Case& c : cases) {
        // The call replaces NaN in the bounds it is given, so it needs a copy it can write to. The
        // check on `bounds` below looks at that copy.
        PathBounds bounds = c.bounds;
        const Ranges3D ranges = EqualScaleRanges3D(bounds);
        EXPECT_EQ(ranges.x, c.expected.x) << c.name;
        EXPECT_EQ(ranges.y, c.expected.y) << c.name;
        EXPECT_EQ(ranges.z, c.expected.z) << c.name;
        // XMin and YMax are the two ends the last row sets to NaN.
        EXPECT_FALSE(std::isnan(bounds.XMin) || std::isnan(bounds.YMax)) << c.name;
    }
}

TEST(PlotAnimationTest, CountStaysWithinThePathWithoutOverflow)
{
    PlotAnimation animation;
    // A step added to kAll must be held to the 50 slots of the path, not wrap round to a small
    // count.
    animation.DrawnCount = PlotAnimation::kAll;
    animation.Step = 1000;
    EXPECT_EQ(animation.NextCount(50), 50u);
    animation.Step = -1;
    EXPECT_EQ(animation.NextCount(50), 50u);
    // Stepping back from nothing stays at 0. An unsigned subtraction would wrap to a huge count,
    // which would then be cut to 50.
    animation.DrawnCount = 0;
    EXPECT_EQ(animation.NextCount(50), 0u);
    // This value has no positive counterpart in 32 bits, so negating it there would overflow.
    // Going that far back from 3 still ends at 0.
    animation.Step = std::numeric_limits<std::int32_t>::min();
    animation.DrawnCount = 3;
    EXPECT_EQ(animation.NextCount(50), 0u);
}

TEST(PlotAnimationTest, ShowAllRewindsAtTheEndSoPlayStartsFromTheTop)
{
    PlotAnimation animation;
    animation.ShowAll();
    EXPECT_TRUE(animation.RewindAtEnd);
    const std::uint64_t drawn = animation.NextCount(7);
    EXPECT_EQ(drawn, 7u);
    // FinishTick compares the count just drawn with the path's slots. Both are 7, so the run has
    // ended, and RewindAtEnd puts the stored count back to 0 although everything was drawn.
    const PlotAnimation::TickEnd end = animation.FinishTick(drawn, 7);
    EXPECT_TRUE(end.ended);
    EXPECT_TRUE(end.rewound);
    EXPECT_EQ(animation.DrawnCount, 0u);

    // Paused part-way: showing all leaves the count where it is.
    animation.DrawnCount = 3;
    // Cleared by hand, so that the last check proves ShowAll did not set it again for a plot
    // paused part-way.
    animation.RewindAtEnd = false;
    animation.ShowAll();
    EXPECT_EQ(animation.DrawnCount, 3u);
    EXPECT_FALSE(animation.RewindAtEnd);
}

TEST(PlotSpeedTest, TypedSpeedsAreReadHeldOrIgnored)
{
    struct Case {
        const char* text;
        std::optional<int> speed;
    };
    // Blanks around the digits are accepted. Numbers are held to 1..1000, even one too long for an
    // integer type, so "0" gives 1. A sign, a letter, an exponent or an empty text gives no speed
    // at all.
    const Case cases[] = {{"500", 500},   {" 20 ", 20}, {"99999", 1000}, {"99999999999999999999999", 1000},
                          {"0", 1},       {"abc", {}},  {"", {}},        {"-5", {}},
                          {"12abc", {}},  {"1e3", {}},  {"+7", {}}};
    for (const Case& c : cases)
        EXPECT_EQ(ParsePlotSpeed(c.text), c.speed) << c.text;
}

// A tool order of NoToolSeries and `count` tools numbered from 1, each with
// coordinates; moves before the first tool when `noToolMoves`.
struct LegendTools {
    ToolOrder order;
    ToolTable table;
};

LegendTools MakeLegendTools(int count, bool noToolMoves)
{
    LegendTools tools;
    tools.order.push_back(NoToolSeries);
    // This flag alone decides whether box 1 is shown; the series stays first in the order either
    // way.
    tools.table[NoToolSeries].HasCoordinates = noToolMoves;
    for (int t = 1; t <= count; ++t) {
        tools.order.push_back(t);
        tools.table[t].HasCoordinates = true;
    }
    return tools;
}

TEST(PlotLegendTest, BoxesFollowTheToolsAndAllHasNoRoomWithFortyEightTools)
{
    struct Case {
        int tools;
        bool noToolMoves;
        int lastBox;
        std::optional<int> allBox;
    };
    // There are 50 boxes. With n tools "ALL" takes box n + 2, so 47 tools put it in box 49, the
    // last one. A 48th tool takes that box and leaves "ALL" none, and tools beyond it get no box.
    const Case cases[] = {
        {0, false, 2, 2}, {2, true, 4, 4}, {47, false, 49, 49}, {48, false, 49, {}}, {200, true, 49, {}}};
    for (const Case& c : cases) {
        const LegendTools tools = MakeLegendTools(c.tools, c.noToolMoves);
        PlotLegend legend;
        legend.Update(tools.order, tools.table, BackplotColors{});
        EXPECT_EQ(legend.LastBox(), c.lastBox) << c.tools;
        EXPECT_EQ(legend.AllBox(), c.allBox) << c.tools;
        EXPECT_EQ(legend.Box(0).label, u"RAPID");
        EXPECT_EQ(legend.Box(1).shown, c.noToolMoves) << c.tools;
        if (c.allBox) {
            EXPECT_EQ(legend.Box(*c.allBox).label, u"ALL");
        }
        for (int i = legend.LastBox() + 1; i < kLegendBoxCount; ++i)
            EXPECT_FALSE(legend.Box(i).shown) << c.tools << " box " << i;
    }
}

TEST(PlotLegendTest, SwatchesTakeTheSeriesColoursShiftedWhenOnIsHidden)
{
    BackplotColors colors;
    // Three colours for three tools. When "ON" is shown it takes the first colour and each tool
    // moves one along, so T3 in box 4 runs past the list. When it is hidden, T1 starts at the
    // first colour and T3 gets the third.
    colors.ToolColors = {0x000001, 0x000002, 0x000003};
    for (const bool noToolMoves : {true, false}) {
        const LegendTools tools = MakeLegendTools(3, noToolMoves);
        PlotLegend legend;
        legend.Update(tools.order, tools.table, colors);
        EXPECT_FALSE(legend.Box(0).swatch);
        if (noToolMoves) {
            EXPECT_EQ(legend.Box(1).swatch, 0x000001u);
            EXPECT_EQ(legend.Box(2).swatch, 0x000002u);
            EXPECT_EQ(legend.Box(4).swatch, 0xFFFFFFu);   // past the list: white
        } else {
            EXPECT_EQ(legend.Box(2).swatch, 0x000001u);
            EXPECT_EQ(legend.Box(4).swatch, 0x000003u);
        }
        EXPECT_FALSE(legend.Box(5).swatch);   // "ALL"
    }
}

TEST(PlotLegendTest, ToolWithoutCoordinatesIsDisabled)
{
    LegendTools tools = MakeLegendTools(2, false);
    // T2 keeps its box, number 3, and is only disabled, so the numbering of the boxes does not
    // depend on coordinates.
    tools.table[2].HasCoordinates = false;
    PlotLegend legend;
    legend.Update(tools.order, tools.table, BackplotColors{});
    EXPECT_TRUE(legend.Box(2).enabled);
    EXPECT_FALSE(legend.Box(3).enabled);
}

TEST(PlotLegendTest, AllSwitchesEveryShownBoxAndToolsClearButNeverSetAll)
{
    const LegendTools tools = MakeLegendTools(2, true);
    PlotLegend legend;
    legend.Update(tools.order, tools.table, BackplotColors{});
    const int all = *legend.AllBox();

    legend.OnCheck(2, false);
    EXPECT_FALSE(legend.Box(all).checked);
    legend.OnCheck(2, true);
    EXPECT_FALSE(legend.Box(all).checked);   // stays clear, as the station always did
    // The visible series come from the boxes of the series themselves, in box order, so a clear
    // "ALL" hides nothing.
    EXPECT_EQ(legend.CollectVisibleSeries(false), (std::vector<SeriesKey>{RapidSeries, NoToolSeries, 1, 2}));

    legend.OnCheck(all, false);
    for (int i = 0; i <= all; ++i)
        EXPECT_FALSE(legend.Box(i).checked) << i;
    EXPECT_TRUE(legend.CollectVisibleSeries(false).empty());
    // The mirror series has no box; the argument alone adds it, even with every box clear.
    EXPECT_EQ(legend.CollectVisibleSeries(true), (std::vector<SeriesKey>{MirrorSeries}));

    legend.OnCheck(all, true);
    EXPECT_EQ(legend.CollectVisibleSeries(false), (std::vector<SeriesKey>{RapidSeries, NoToolSeries, 1, 2}));
}

TEST(PlotLegendTest, TheFortyEighthToolsBoxSwitchesOnlyItsTool)
{
    const LegendTools tools = MakeLegendTools(48, false);
    PlotLegend legend;
    legend.Update(tools.order, tools.table, BackplotColors{});
    ASSERT_EQ(legend.Box(49).label, u"T48");
    // Box 49 would be "ALL" with 47 tools. Here it is T48, so the click must not be treated as a
    // switch for every box.
    legend.OnCheck(49, false);
    const std::vector<SeriesKey> visible = legend.CollectVisibleSeries(false);
    EXPECT_EQ(visible.size(), 48u);   // RAPID and tools 1-47
    EXPECT_TRUE(legend.Box(2).checked);
    EXPECT_EQ(visible.back(), 47);
}

TEST(PlotLegendTest, LayoutSkipsTheHiddenOnBoxAndLeavesTheChartTheRest)
{
    const LegendTools tools = MakeLegendTools(2, false);
    PlotLegend legend;
    legend.Update(tools.order, tools.table, BackplotColors{});
    const LegendLayout layout = LayOutLegend(legend, 400, 20, 30, 16);
    // ASSERT ends the test when a box is missing, because the optional is dereferenced below.
    ASSERT_TRUE(layout.boxes[0]);
    EXPECT_FALSE(layout.boxes[1]);
    ASSERT_TRUE(layout.boxes[2]);
    EXPECT_EQ(layout.boxes[0]->y, 10);
    EXPECT_EQ(layout.boxes[2]->y, 30);   // the second row: "ON" takes none
    // This comes to 342, while the chart's width is 338, so the chart ends 4 short of the boxes.
    // The swatch stands at 388, to their right.
    EXPECT_EQ(layout.boxes[2]->x, 400 - 30 - 10 - 16 - 2);
    ASSERT_TRUE(layout.swatches[2]);
    EXPECT_EQ(layout.swatches[2]->x, 400 - 10 - 2);
    EXPECT_EQ(layout.chartWidth, 400 - 30 - 10 - 16 - 6);
}

}  // namespace
}  // namespace ovra
