/*
 * Checks the geometry and the mouse logic of the detailed graph with plain numbers, without a
 * window. The layout functions turn a client area or page into rectangles, the axis functions
 * choose a step and widen the view to whole steps, and the legend hit test turns a point into a
 * state's name. DetailedGraphInteraction builds on these: Press, DragTo and ReleaseAt turn two x
 * positions on the timeline into times on the drawn axis, which become the new view. The tests
 * call ResetView first, because it supplies the span that a zoom divides.
 */
#include "monitoring/detailed_graph/detailed_graph_interaction.h"
#include "monitoring/detailed_graph/detailed_graph_layout.h"

#include "monitoring/charts/state_legend.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace ovra {
namespace {

// Names run from "S10", so with two digits their text order equals the order they are added in,
// and entry i is "S" followed by 10 + i.
StateLegend LegendOf(int count)
{
    StateLegend legend;
    for (int i = 0; i < count; ++i)
        legend.AddFirstColor("S" + std::to_string(10 + i), static_cast<ColorRef>(i));
    return legend;
}

TEST(DetailedGraphLayout, ScreenLayoutBandsFollowTheLegendRowsAndTheFontHeight)
{
    // The side margin is a fortieth of the client's width, 800 / 40 = 20. A text row takes the
    // character height, one pixel and half the character height. The legend band is one row higher
    // than its entries need, and two rows below the plot are kept for the time axis. The timeline
    // begins a fifth of the way down the plot.
    const struct {
        const char* name;
        Rect client;
        std::size_t entries;
        int char_height;
        DetailedGraphScreenLayout expected;
    } cases[] = {
        // m = 20, h = 10 + 1 + 5 = 16; one row: e = 2 x 16 + 1 = 33, g = 600 - 32 = 568; n = 760 / 50 = 15.
        {"five entries make one row", {0, 0, 800, 600}, 5, 10,
         {{0, 0, 800, 600}, 1, {20, 1, 780, 33}, {20, 568, 780, 600}, {20, 33, 780, 568}, {35, 33 + 535 / 5, 765, 568}}},
        // Six entries: two rows, e = 3 x 16 + 1 = 49.
        {"six entries make two", {0, 0, 800, 600}, 6, 10,
         {{0, 0, 800, 600}, 2, {20, 1, 780, 49}, {20, 568, 780, 600}, {20, 49, 780, 568}, {35, 49 + 519 / 5, 765, 568}}},
        // No legend: still one row of room above the plot.
        {"no entries", {0, 0, 400, 300}, 0, 8,
         {{0, 0, 400, 300}, 0, {10, 1, 390, 14}, {10, 274, 390, 300}, {10, 14, 390, 274}, {17, 14 + 260 / 5, 383, 274}}},
        // A client that does not start at the origin.
        {"offset client", {100, 50, 500, 350}, 1, 6,
         {{100, 50, 500, 350}, 1, {110, 51, 490, 71}, {110, 330, 490, 350}, {110, 71, 490, 330},
          {117, 71 + 259 / 5, 483, 330}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ComputeScreenLayout(c.client, c.entries, c.char_height), c.expected);
    }
}

TEST(DetailedGraphLayout, PageLayoutKeepsATenthAsMarginAndSplitsThePageInThirdsAndQuarters)
{
    // W 4000, H 3000: X0 400, Y0 300, X1 3600, Y1 2700, f = 80, y3 = 800, y4 = 2100.
    const DetailedGraphPageLayout page = ComputePageLayout(4000, 3000);
    // The width inside the margins is 3600 - 400 = 3200, and a fortieth of it, 80, is both the
    // title's height and the inset at each side. The timeline is set in by another 80, from 480 to
    // 560.
    EXPECT_EQ(page.title, (Rect{480, 300, 3520, 380}));
    EXPECT_EQ(page.legend, (Rect{480, 380, 3520, 800}));
    EXPECT_EQ(page.plot, (Rect{480, 800, 3520, 2100}));
    EXPECT_EQ(page.time_axis, (Rect{480, 2100, 3520, 2700}));
    EXPECT_EQ(page.timeline, (Rect{560, 800 + 1300 / 5, 3440, 2100}));
    // A page of nothing gives empty rectangles, never a fault.
    EXPECT_TRUE(ComputePageLayout(0, 0).plot.IsEmpty());
    EXPECT_NO_FATAL_FAILURE(ComputePageLayout(std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));
}

TEST(DetailedGraphLayout, AxisStepsChangeJustAfterHalfAnHourAndTwoHours)
{
    const Ticks minute = kTicksPerMinute;
    // Both bounds are inclusive: exactly 30 minutes still gets 10 s steps, and a single tick more
    // gets minutes. A negative span counts by its size. The smallest Ticks value has no positive
    // counterpart, so it has to be handled without simply negating it.
    const struct {
        Ticks span;
        Ticks step;
    } cases[] = {
        {0, 10 * kTicksPerSecond},
        {30 * minute, 10 * kTicksPerSecond},
        {30 * minute + 1, kTicksPerMinute},
        {-30 * minute, 10 * kTicksPerSecond},
        {120 * minute, kTicksPerMinute},
        {120 * minute + 1, 10 * kTicksPerMinute},
        {std::numeric_limits<Ticks>::min(), 10 * kTicksPerMinute},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AxisStepFor(c.span), c.step) << c.span;
    // The drawn range widens the view to whole steps.
    const Ticks day = 20000 * kTicksPerDay;
    // The step follows from the view's own span, then the start is rounded down and the end up.
    // Here 20 minutes give 10 s steps, so 5 s past the day falls back to 0 and the one extra tick
    // costs a whole step.
    EXPECT_EQ(AxisRangeFor(day + 5 * kTicksPerSecond, day + 20 * minute + 1),
              (AxisRange{day, day + 20 * minute + 10 * kTicksPerSecond}));
    EXPECT_EQ(AxisRangeFor(day + 3 * minute, day + 3 * kTicksPerHour + 1),
              (AxisRange{day, day + 3 * kTicksPerHour + 10 * minute}));
}

TEST(DetailedGraphLayout, LegendHitsNeedTheInnerPartOfACell)
{
    // Legend 0..500 x 0..100 with 7 entries: 2 rows of 50, columns of 100,
    // a clear margin of 500 / 15 = 33 each side of a column.
    const Rect legend_rect{0, 0, 500, 100};
    const StateLegend legend = LegendOf(7);
    // A hit needs an x strictly between the margins of its column, here 34 to 66 in column 0. The
    // entry's index is row x 5 + column, so the point at 150, 75 lies in row 1, column 1 and gives
    // entry 6, "S16".
    const struct {
        Point point;
        std::optional<std::string> hit;
    } cases[] = {
        {{50, 25}, "S10"},
        {{34, 25}, "S10"},
        {{33, 25}, std::nullopt},  // on the margin of column 0
        {{66, 25}, "S10"},
        {{67, 25}, std::nullopt},  // w x 1 - 33 = 67 is not below 67
        {{150, 25}, "S11"},
        {{450, 25}, "S14"},
        {{50, 75}, "S15"},
        {{150, 75}, "S16"},
        {{250, 75}, std::nullopt},  // past the last entry
        {{50, 50}, std::nullopt},   // on the border between the rows
        {{0, 25}, std::nullopt},    // the legend's own edges are outside
        {{50, 0}, std::nullopt},
        {{50, 100}, std::nullopt},
        {{500, 25}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitTestGraphLegend(c.point, legend_rect, legend), c.hit) << c.point.x << "," << c.point.y;
    // No entries, no rows: nothing is hit, and nothing divides by zero.
    EXPECT_EQ(HitTestGraphLegend({50, 25}, legend_rect, StateLegend{}), std::nullopt);
    // A legend too narrow for five columns.
    EXPECT_EQ(HitTestGraphLegend({2, 2}, Rect{0, 0, 4, 4}, legend), std::nullopt);
}

// --- the zoom ---

class ZoomTest : public ::testing::Test {
protected:
    static constexpr Ticks kDay = 20000 * kTicksPerDay;
    // Plot 100..700, timeline 112..688 (576 px).
    const Rect plot_{100, 50, 700, 450};
    // The timeline is 12 px narrower than the plot on each side. A drag may therefore begin or end
    // inside the plot but beside the timeline, and its x is then moved to the timeline's nearest
    // edge.
    const Rect timeline_{112, 130, 688, 450};
};

TEST_F(ZoomTest, AZoomShowsTheDraggedSpanOfTheDrawnAxis)
{
    DetailedGraphInteraction view;
    // 06:00:05 .. 09:00:00: the axis is drawn over 06:00 .. 09:00 in 600 s steps.
    view.ResetView(kDay + 6 * kTicksPerHour + 5 * kTicksPerSecond, kDay + 9 * kTicksPerHour);
    EXPECT_EQ(view.ViewEnd(), kDay + 9 * kTicksPerHour);
    // 144 px is a quarter of 576 and 432 px three quarters. Over three drawn hours that is 45 and
    // 135 minutes after 06:00.
    view.Press({112 + 144, 200}, plot_, std::nullopt);
    EXPECT_TRUE(view.DragTo({112 + 432, 200}, plot_));
    EXPECT_EQ(view.DragState(), DetailedGraphInteraction::kDragging);
    const auto release = view.ReleaseAt({112 + 432, 200}, plot_, timeline_);
    EXPECT_TRUE(release.zoom_applied);
    EXPECT_TRUE(release.first_zoom);
    // A quarter and three quarters of 06:00 .. 09:00, not of the view that
    // starts 5 s later.
    EXPECT_EQ(view.ViewStart(), kDay + 6 * kTicksPerHour + 45 * kTicksPerMinute);
    EXPECT_EQ(view.ViewEnd(), kDay + 8 * kTicksPerHour + 15 * kTicksPerMinute);
    EXPECT_EQ(view.DragState(), DetailedGraphInteraction::kZoomApplied);
    EXPECT_TRUE(view.Zoomed());

    // A second zoom narrows further; it is not the first. The right end is
    // held to the timeline's.
    view.Press({112 + 288, 200}, plot_, std::nullopt);
    // The view now spans 90 minutes and is drawn in one-minute steps, which 06:45 and 08:15
    // already fit, so drawn axis and view agree. 288 px is the middle, 07:30, and 695 is pulled
    // back to 688, the end at 08:15.
    view.DragTo({695, 200}, plot_);
    const auto second = view.ReleaseAt({695, 200}, plot_, timeline_);
    EXPECT_TRUE(second.zoom_applied);
    EXPECT_FALSE(second.first_zoom);
    EXPECT_EQ(view.ViewStart(), kDay + 7 * kTicksPerHour + 30 * kTicksPerMinute);
    EXPECT_EQ(view.ViewEnd(), kDay + 8 * kTicksPerHour + 15 * kTicksPerMinute);

    view.UndoZoom(kDay + 6 * kTicksPerHour + 5 * kTicksPerSecond, kDay + 9 * kTicksPerHour);
    EXPECT_FALSE(view.Zoomed());
    EXPECT_EQ(view.DragState(), DetailedGraphInteraction::kNoDrag);
}

TEST_F(ZoomTest, RepeatedZoomsOnTheWholeSpanDoNotDrift)
{
    DetailedGraphInteraction view;
    // The span is over two hours, so the axis runs from 06:00 to 14:00 in ten-minute steps. The
    // first round moves the start from 06:00:07 to 06:00, and later rounds must leave it there;
    // any rounding error would add up over the five.
    view.ResetView(kDay + 6 * kTicksPerHour + 7 * kTicksPerSecond, kDay + 14 * kTicksPerHour);
    for (int round = 0; round < 5; ++round) {
        const AxisRange before = AxisRangeFor(view.ViewStart(), view.ViewEnd());
        view.Press({timeline_.left, 200}, plot_, std::nullopt);
        view.DragTo({timeline_.right, 200}, plot_);
        view.ReleaseAt({timeline_.right, 200}, plot_, timeline_);
        // The whole drawn axis dragged: the view becomes exactly what was drawn.
        EXPECT_EQ(view.ViewStart(), before.start);
        EXPECT_EQ(view.ViewEnd(), before.end);
    }
}

TEST_F(ZoomTest, ReleasesThatDoNotZoom)
{
    const Ticks first = kDay + 6 * kTicksPerHour;
    const Ticks last = kDay + 7 * kTicksPerHour;
    {
        SCOPED_TRACE("a release outside the plot only ends the drag");
        DetailedGraphInteraction view;
        view.ResetView(first, last);
        view.Press({200, 200}, plot_, std::nullopt);
        view.DragTo({300, 200}, plot_);
        // y = 460 is below the plot, which ends at 450. `handled` is true because the drag has
        // ended, even though the view stays as it was.
        const auto release = view.ReleaseAt({300, 460}, plot_, timeline_);
        EXPECT_TRUE(release.handled);
        EXPECT_FALSE(release.zoom_applied);
        EXPECT_EQ(view.DragState(), DetailedGraphInteraction::kNoDrag);
        EXPECT_EQ(view.ViewStart(), first);
        EXPECT_FALSE(view.Zoomed());
    }
    {
        SCOPED_TRACE("a release at the press's x changes nothing, the highlight neither");
        DetailedGraphInteraction view;
        view.ResetView(first, last);
        view.Press({200, 200}, plot_, std::nullopt);
        view.DragTo({200, 300}, plot_);
        const auto release = view.ReleaseAt({200, 300}, plot_, timeline_);
        EXPECT_FALSE(release.handled);
        EXPECT_EQ(view.ViewStart(), first);
        EXPECT_EQ(view.ViewEnd(), last);
    }
    {
        SCOPED_TRACE("both ends left of the timeline clamp to one x");
        DetailedGraphInteraction view;
        view.ResetView(first, last);
        // 101 and 105 are different points in the plot, but both become 112 on the timeline. The
        // span would be empty, so it counts as no zoom.
        view.Press({101, 200}, plot_, std::nullopt);
        EXPECT_FALSE(view.ReleaseAt({105, 200}, plot_, timeline_).handled);
        EXPECT_FALSE(view.Zoomed());
    }
    {
        SCOPED_TRACE("an empty view [0, 0] cannot zoom");
        DetailedGraphInteraction view;
        view.ResetView(0, 0);
        EXPECT_EQ(view.ViewStart(), 0);
        EXPECT_EQ(view.ViewEnd(), 0);
        view.Press({200, 200}, plot_, std::nullopt);
        view.DragTo({400, 200}, plot_);
        EXPECT_FALSE(view.ReleaseAt({400, 200}, plot_, timeline_).handled);
        EXPECT_FALSE(view.Zoomed());
    }
    {
        SCOPED_TRACE("a move off the plot's sides ends the drag");
        DetailedGraphInteraction view;
        view.ResetView(first, last);
        view.Press({200, 200}, plot_, std::nullopt);
        // The plot's right edge, 700, already counts as outside. The first move returns true
        // because it ends the drag; the next returns false since there is no drag left to follow.
        EXPECT_TRUE(view.DragTo({700, 200}, plot_));
        EXPECT_EQ(view.DragState(), DetailedGraphInteraction::kNoDrag);
        EXPECT_FALSE(view.DragTo({300, 200}, plot_));
    }
    {
        SCOPED_TRACE("while refreshing a press only ends the drag and a release does nothing");
        DetailedGraphInteraction view;
        view.ResetView(first, last);
        view.SetRefreshing(true);
        // The legend entry passed along is ignored as well: no state is selected while refreshing.
        view.Press({200, 200}, plot_, std::string("ALARM"));
        EXPECT_EQ(view.DragState(), DetailedGraphInteraction::kNoDrag);
        EXPECT_FALSE(view.ReleaseAt({400, 200}, plot_, timeline_).handled);
        EXPECT_EQ(view.SelectedState(), std::nullopt);
    }
}

TEST_F(ZoomTest, ALegendPressHighlightsItsStateAndASecondClearsIt)
{
    DetailedGraphInteraction view;
    view.ResetView(kDay, kDay + kTicksPerHour);
    // The click lands at y = 20, above the plot, so it can only act through the entry passed to
    // Press and never starts a zoom.
    const auto click = [&](std::optional<std::string> entry) {
        view.Press({200, 20}, plot_, std::move(entry));
        view.ReleaseAt({200, 20}, plot_, timeline_);
    };
    click("ALARM");
    EXPECT_EQ(view.SelectedState(), "ALARM");
    click("SETUP");
    EXPECT_EQ(view.SelectedState(), "SETUP");
    click("SETUP");
    EXPECT_EQ(view.SelectedState(), std::nullopt);
    click(std::nullopt);
    EXPECT_EQ(view.SelectedState(), std::nullopt);
    click("ALARM");
    // Undoing the zoom also drops the highlight, even if nothing had been zoomed.
    view.UndoZoom(kDay, kDay + kTicksPerHour);
    EXPECT_EQ(view.SelectedState(), std::nullopt);
}

}  // namespace
}  // namespace ovra
