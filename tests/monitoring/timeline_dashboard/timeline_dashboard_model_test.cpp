/*
 * Tests the dashboard's model without a window: layout, time window, zoom, state filter, legend
 * hits and scrolling, with plain rectangles and points in place of widgets. The list goes in
 * first, then the layout turns it into pixel positions. Collecting copies the machines' histories,
 * and resetting the window derives the shown time span from those copies, so the two are called in
 * that order. Mouse input is a press, an optional drag and a release, which act on the plot
 * rectangle set before and only while the model is not refreshing.
 */
#include "monitoring/timeline_dashboard/timeline_dashboard_model.h"

#include "monitoring/charts/state_legend.h"
#include "tests/monitoring/timeline_dashboard/timeline_machines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovra {
namespace {

using test::AtClock;

class TimelineDashboardModelTest : public ::testing::Test {
public:  // the cases of ZoomsThatDoNothing act through it
    void SetUp() override
    {
        for (unsigned channel = 0; channel < 8; ++channel) {
            // The names join group and channel, so group 1 channel 0 is "M10"; the tests list
            // machines by their numbers, and the text before the first comma is free.
            test::AddMachine(registry_, {0, 1, channel}, "M1" + std::to_string(channel));
            test::AddMachine(registry_, {0, 2, channel}, "M2" + std::to_string(channel));
        }
    }

    // The model of these list lines, laid out for a client of `height` with
    // `legend` legend entries.
    void Build(const std::vector<std::string>& lines, int height = 400, std::size_t legend = 0)
    {
        model_.SetList(BuildMonitoringList(lines, registry_));
        model_.Layout(height, legend);
    }
    const TimelineRow& Row(unsigned group, unsigned channel) const
    {
        return *model_.RowSlots()[SlotIndexOf(MachineSpecifier(group, channel))];
    }

    // Two listed machines whose histories span 06:00 .. 14:00, collected
    // while refreshing at 14:00 and then frozen.
    void EightHourWindow()
    {
        test::SetHistory(registry_, {0, 1, 0}, {{AtClock(6), test::MakeStatus(kSetupState)},
                                                {AtClock(9), test::CycleOnStatus()}});
        test::SetHistory(registry_, {0, 1, 1}, {{AtClock(7), test::CycleOffStatus()}});
        Build({"a,1,0", "b,1,1"});
        // The model has to be refreshing while it collects, or the window would end at the last
        // record, 09:00, instead of at 14:00. It is frozen afterwards because presses are ignored
        // while refreshing. Setting the plot again on each call also undoes what an earlier case
        // did to it.
        model_.SetRefreshing(true);
        model_.RecollectSnapshots(registry_, AtClock(14));
        model_.ResetWindow();
        model_.SetRefreshing(false);
        model_.SetPlotRect(kPlot);
    }

    // A point at a share of the plot's width, on the first row's timeline.
    Point OnPlot(double share) const
    {
        const TimelineRow& row = Row(1, 0);
        // Two pixels above the block's lower edge lies the timeline, clear of the text line at the
        // top of the block.
        return {kPlot.left + static_cast<int>(share * kPlot.Width()), row.top + row.block_height - 2};
    }

    static constexpr Rect kClient{0, 0, 800, 400};
    // The plot is 768 pixels wide, 96 for each of the eight hours. The share 0.25 gives x 208,
    // which is 08:00, and 0.5 gives x 400, which is 10:00, without rounding.
    static constexpr Rect kPlot{16, 0, 784, 0};
    MachineRegistry registry_;
    TimelineDashboardModel model_;
};

TEST_F(TimelineDashboardModelTest, TitlesAndRowsTakeTheirLinesInOrderAndFillTheWindow)
{
    Build({"_MT_Hall", "a,1,0", "b,1,1", "_ST_Lathes"}, 400, 3);
    // Design: legend 30, rows from 33: title 33, rows 63 and 108, subtitle
    // 153, bottom 183 + axis 30 = 213 scaled to 400.
    const double s = 400.0 / 213;
    EXPECT_EQ(model_.LegendBandHeight(), static_cast<int>(30 * s));
    EXPECT_EQ(model_.MainTitles()[0].top, static_cast<int>(33 * s));
    EXPECT_EQ(Row(1, 0).top, static_cast<int>(63 * s));
    EXPECT_EQ(Row(1, 1).top, static_cast<int>(108 * s));
    EXPECT_EQ(Row(1, 1).text_height, static_cast<int>(10 * s));
    EXPECT_EQ(Row(1, 1).block_height, static_cast<int>(45 * s));
    EXPECT_EQ(model_.Subtitles()[0].top, static_cast<int>(153 * s));
    EXPECT_EQ(model_.AxisBandHeight(), static_cast<int>(30 * s));
    // The band height is cut to whole pixels before the font share is taken: 30 * 400 / 213
    // becomes 56, and 56 * 8 / 25 becomes 17. Scaling in one go would give 18.
    EXPECT_EQ(model_.BaseFontHeight(), static_cast<int>(30 * s) * 8 / 25);
    EXPECT_EQ(model_.ContentHeight(), 0) << "everything fits";
    EXPECT_FALSE(model_.ScrollBar().Visible());
}

TEST_F(TimelineDashboardModelTest, AnItemCountScalesEachBlockToItsShareAndScrolls)
{
    std::vector<std::string> lines;
    for (unsigned channel = 0; channel < 5; ++channel) {
        lines.push_back("x,1," + std::to_string(channel));
        lines.push_back("x,2," + std::to_string(channel));
    }
    // The item count is held to the number of listed machines, so the list is set first. The
    // layout comes last because it turns the count into block heights.
    model_.SetList(BuildMonitoringList(lines, registry_));
    model_.SetItemCount(4);
    model_.Layout(400, 0);
    EXPECT_EQ(Row(1, 0).block_height, 100);
    // The last of ten rows lies below nine blocks of 100. The gap above the first row is 3 of the
    // 180 design units that four rows of 45 take, so it becomes 6 and the row starts at 906.
    EXPECT_EQ(Row(2, 4).top, static_cast<int>(3 * 400.0 / 180) + 9 * 100);
    EXPECT_GT(model_.ContentHeight(), 400);
    EXPECT_TRUE(model_.ScrollBar().Visible());

    model_.SetItemCount(2000);
    EXPECT_EQ(model_.ItemCount(), 10) << "held to the machine count";
}

// A machine has one slot, and its later line replaces the earlier one. Line two is therefore left
// empty and the walk stops there, so neither the repeated machine nor the one after it gets a
// height, while the first row still answers hit tests.
TEST_F(TimelineDashboardModelTest, AMachineListedTwiceEndsTheWalkAtItsEarlierLine)
{
    Build({"b,1,1", "a,1,0", "again,1,0", "c,1,2"});
    EXPECT_GT(Row(1, 1).block_height, 0);
    EXPECT_EQ(Row(1, 0).block_height, 0) << "its later line comes after the empty one";
    EXPECT_EQ(Row(1, 2).block_height, 0);
    EXPECT_EQ(model_.HitTestRow({10, Row(1, 1).top + 1}, kClient), MachineSpecifier(1, 1));
}

TEST_F(TimelineDashboardModelTest, TheWindowRunsFromTheEarliestRecordToTheNextFiveMinutes)
{
    test::SetHistory(registry_, {0, 1, 0}, {{AtClock(6, 10), test::MakeStatus(kSetupState)}});
    test::SetHistory(registry_, {0, 1, 1}, {{AtClock(5, 3), test::CycleOnStatus()},
                                            {AtClock(9, 1), test::CycleOffStatus()}});
    Build({"a,1,0", "b,1,1", "c,1,2"});  // c has no history yet
    model_.SetRefreshing(false);
    model_.RecollectSnapshots(registry_, AtClock(12));
    model_.ResetWindow();
    // The start is the earliest record, 05:03, unrounded. Without refreshing the end follows the
    // last record, 09:01, and goes up to 09:05.
    EXPECT_EQ(model_.Window(), (TimeWindow{AtClock(5, 3), AtClock(9, 5)}))
        << "a history not arrived yet does not start the axis in 1970";

    model_.SetRefreshing(true);
    model_.RecollectSnapshots(registry_, AtClock(12, 1));
    model_.ResetWindow();
    EXPECT_EQ(model_.Window(), (TimeWindow{AtClock(5, 3), AtClock(12, 5)})) << "while refreshing the states end now";
    EXPECT_TRUE(model_.ShowsTimelines());
}

TEST_F(TimelineDashboardModelTest, WithoutAnyRecordNothingIsShown)
{
    Build({"a,1,0"});
    model_.RecollectSnapshots(registry_, AtClock(12));
    model_.ResetWindow();
    EXPECT_EQ(model_.Window(), TimeWindow{});
    EXPECT_FALSE(model_.ShowsTimelines());

    TimelineDashboardModel empty;  // no "MonList.sys"
    empty.ResetWindow();
    EXPECT_FALSE(empty.ShowsTimelines());
}

// The window starts at 06:00:05. A span of exactly 30 minutes still takes the 10 second step and
// is drawn from 06:00:00 to 06:30:10. With 31 minutes the step is a minute and the end 06:32:00;
// with 2 hours and a minute it is ten minutes and the end 08:10:00.
TEST_F(TimelineDashboardModelTest, TheDrawnWindowTakesTheAxisStepOfItsSpan)
{
    const struct {
        Ticks span;
        Ticks step;
    } cases[] = {
        {30 * kTicksPerMinute, 10 * kTicksPerSecond},
        {31 * kTicksPerMinute, 60 * kTicksPerSecond},
        {2 * kTicksPerHour + kTicksPerMinute, 600 * kTicksPerSecond},
    };
    for (const auto& c : cases) {
        const Ticks start = AtClock(6, 0, 5);
        model_.SetWindow({start, start + c.span});
        const TimeWindow drawn = model_.DrawnWindow();
        EXPECT_EQ(drawn.start, FloorTimeOfDay(start, c.step)) << c.span;
        EXPECT_EQ(drawn.end, CeilTimeOfDay(start + c.span, c.step)) << c.span;
        EXPECT_EQ(model_.Window().start, start) << "the stored window stays";
    }
}

TEST_F(TimelineDashboardModelTest, DragsZoomIntoTheSpanUnderThePointerAndNest)
{
    EightHourWindow();
    ASSERT_EQ(model_.Window(), (TimeWindow{AtClock(6), AtClock(14)}));

    model_.Press(OnPlot(0.25), kClient, std::nullopt);
    model_.Drag(OnPlot(0.4), kClient);
    EXPECT_TRUE(model_.Selecting());
    EXPECT_TRUE(model_.Release(OnPlot(0.5)));
    EXPECT_EQ(model_.Window(), (TimeWindow{AtClock(8), AtClock(10)}));
    EXPECT_TRUE(model_.Zoomed());

    // The plot now stands for 08:00 to 10:00, so its right half is the hour from 09:00.
    model_.Press(OnPlot(0.5), kClient, std::nullopt);
    model_.Release(OnPlot(1.0));
    EXPECT_EQ(model_.Window(), (TimeWindow{AtClock(9), AtClock(10)})) << "the second zoom maps onto the first";

    // One undo drops both zooms at once.
    model_.UndoZoom();
    EXPECT_EQ(model_.Window(), (TimeWindow{AtClock(6), AtClock(14)}));
    EXPECT_FALSE(model_.Zoomed());
}

// Each case is a full press and release that must leave the window, the zoom and the filter as
// they were. The setup runs again before each one, since some cases leave the model refreshing or
// with another plot.
TEST_F(TimelineDashboardModelTest, ZoomsThatDoNothing)
{
    const struct {
        const char* name;
        void (*act)(TimelineDashboardModelTest&);
    } cases[] = {
        {"a drag that leaves the rows",
         [](TimelineDashboardModelTest& t) {
             t.model_.Press(t.OnPlot(0.25), kClient, std::nullopt);
             // At y 399 the pointer is below both rows, which ends the selection; releasing inside
             // the rows afterwards does not bring it back.
             t.model_.Drag({t.OnPlot(0.3).x, 399}, kClient);
             t.model_.Release(t.OnPlot(0.5));
         }},
        {"a release at the press x",
         [](TimelineDashboardModelTest& t) {
             t.model_.Press(t.OnPlot(0.25), kClient, std::nullopt);
             // Only x counts for the span, so a different y does not make this a drag.
             t.model_.Release({t.OnPlot(0.25).x, 5});
         }},
        {"both ends left of the plot",
         [](TimelineDashboardModelTest& t) {
             t.model_.Press({2, t.OnPlot(0).y}, kClient, std::nullopt);
             t.model_.Release({5, t.OnPlot(0).y});
         }},
        {"a plot of no width",
         [](TimelineDashboardModelTest& t) {
             // With left equal to right there is no width to map a pixel to a time. The points
             // still come from the fixture's own plot.
             t.model_.SetPlotRect({300, 0, 300, 0});
             t.model_.Press(t.OnPlot(0.25), kClient, std::nullopt);
             t.model_.Release(t.OnPlot(0.5));
         }},
        {"a press while refreshing",
         [](TimelineDashboardModelTest& t) {
             t.model_.SetRefreshing(true);
             t.model_.Press(t.OnPlot(0.25), kClient, std::string("SETUP"));
             t.model_.Release(t.OnPlot(0.5));
         }},
        {"refresh started during a drag",
         [](TimelineDashboardModelTest& t) {
             t.model_.Press(t.OnPlot(0.25), kClient, std::string("SETUP"));
             // The press was accepted while frozen, so the release has to check the refreshing
             // state again and drop both the zoom and the filter.
             t.model_.SetRefreshing(true);
             t.model_.Release(t.OnPlot(0.5));
         }},
    };
    for (const auto& c : cases) {
        EightHourWindow();
        c.act(*this);
        EXPECT_EQ(model_.Window(), (TimeWindow{AtClock(6), AtClock(14)})) << c.name;
        EXPECT_FALSE(model_.Zoomed()) << c.name;
        EXPECT_FALSE(model_.StateFilter()) << c.name;
    }
}

TEST_F(TimelineDashboardModelTest, ALegendClickWhileFrozenTogglesTheStateFilter)
{
    EightHourWindow();
    model_.Press({5, 5}, kClient, std::string("SETUP"));
    model_.Release({700, 390});  // wherever it is released
    EXPECT_EQ(model_.StateFilter(), "SETUP");
    model_.Press({5, 5}, kClient, std::string("SETUP"));
    model_.Release({5, 5});
    EXPECT_FALSE(model_.StateFilter());
    model_.Press({5, 5}, kClient, std::string("SETUP"));
    model_.Release({5, 5});
    model_.Press({5, 5}, kClient, std::string("CYCLE ON"));
    model_.Release({5, 5});
    EXPECT_EQ(model_.StateFilter(), "CYCLE ON") << "another state replaces the filter";
    model_.Press({5, 5}, kClient, std::nullopt);
    model_.Release({5, 5});
    EXPECT_EQ(model_.StateFilter(), "CYCLE ON") << "a press beside the entries changes nothing";
}

TEST_F(TimelineDashboardModelTest, TheLegendHitTestFindsEntriesAndNothingInDegenerateBands)
{
    StateLegend legend;
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G"}) {
        legend.Add(name, 0);
    }
    // Seven entries at five to a row make two rows, with cells 160 wide in a client of 800. The
    // second cell of the second row is entry seven, "G", and the fourth cell there would be entry
    // nine, which does not exist.
    Build({"a,1,0"}, 400, legend.size());  // two legend rows
    const int band = model_.LegendBandHeight();
    const int cell = band / 2;
    const struct {
        Point at;
        Rect client;
        const StateLegend* legend;
        std::optional<std::string> hit;
    } cases[] = {
        {{80, cell / 2}, kClient, &legend, "A"},
        {{160 + 80, cell + cell / 2}, kClient, &legend, "G"},
        {{160 * 3 + 80, cell + cell / 2}, kClient, &legend, std::nullopt},  // past the last entry
        {{160 + 5, cell / 2}, kClient, &legend, std::nullopt},               // in the gap beside an entry
        {{80, band + 1}, kClient, &legend, std::nullopt},                     // below the band
        {{1, 1}, {0, 0, 4, 400}, &legend, std::nullopt},                      // a window 4 px wide
    };
    for (const auto& c : cases) {
        EXPECT_EQ(model_.HitTestLegend(c.at, c.client, *c.legend), c.hit) << c.at.x << "," << c.at.y;
    }
    EXPECT_EQ(model_.HitTestLegend({80, 2}, kClient, StateLegend{}), std::nullopt) << "a legend that emptied";

    StateLegend grown = legend;  // more rows than the band from the last layout holds
    for (int i = 0; i < 200; ++i) {
        grown.Add("S" + std::to_string(i), 0);
    }
    // The band is laid out for seven entries in a client 4 pixels high, while 207 entries need 42
    // rows. A row is then less than a pixel high, and the hit test must find nothing rather than
    // divide by zero.
    model_.Layout(4, legend.size());
    EXPECT_EQ(model_.HitTestLegend({80, 0 + 1}, kClient, grown), std::nullopt);
}

TEST_F(TimelineDashboardModelTest, TheWheelStaysWithinTheContent)
{
    std::vector<std::string> lines;
    for (unsigned channel = 0; channel < 8; ++channel) {
        lines.push_back("x,1," + std::to_string(channel));
    }
    model_.SetList(BuildMonitoringList(lines, registry_));
    model_.SetItemCount(2);
    model_.Layout(400, 0);
    // A negative wheel delta scrolls down by the same number of pixels. The large deltas after it
    // stop at the scroll bar's maximum and at 0.
    model_.Wheel(-120);
    EXPECT_EQ(model_.ScrollPosition(), 120);
    model_.Wheel(-100000);
    EXPECT_EQ(model_.ScrollPosition(), model_.ScrollBar().Maximum());
    model_.Wheel(100000);
    EXPECT_EQ(model_.ScrollPosition(), 0);
}

}  // namespace
}  // namespace ovra
