/*
 * Checks the override bar: the plan for a range and a value, the range that each kind of override
 * uses, and the drawing on a canvas. PlanOverrideBar lays a white ground, then a coloured part up
 * to a value within the range; its texts are the labels followed by the number in the centre.
 * OverrideGaugeOf picks the range and the value out of the inputs and the current values. The
 * tests pick fills and texts by position, so they depend on this order.
 */
#include "monitoring/cells/override_bar.h"

#include "machines/production/override_input.h"
#include "machines/production/override_values.h"
#include "monitoring/cells/cell_colors.h"
#include "monitoring/cells/cell_text.h"
#include "platform/core/drawing/recording_canvas.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace ovra {
namespace {

// 200 x 90: the bar is the top 60 px, the labels run from 57 (60 - 90 / 30)
// to 87, 4 px in from each side.
constexpr Rect kGauge{0, 0, 200, 90};
// Two thirds of the gauge's height; the labels' rectangle starts 3 px above its lower edge.
constexpr Rect kBar{0, 0, 200, 60};

// The fill after the bar's white ground, if any.
std::vector<PlannedFill> ValueFills(const CellPlan& plan)
{
    std::vector<PlannedFill> fills = plan.Fills();
    EXPECT_FALSE(fills.empty());
    // EXPECT does not stop the function, and ASSERT cannot be used in one that returns a value, so
    // this guard keeps front() away from an empty list.
    if (!fills.empty()) {
        EXPECT_EQ(fills.front(), (PlannedFill{kBar, kCellWhite}));
        // Without the ground, an unfilled bar gives an empty list.
        fills.erase(fills.begin());
    }
    return fills;
}

TEST(OverrideBar, FillAndCentreNumberByValue)
{
    // The fill ends at 200 * (value - low) / (high - low), so 120 in 50 to 150 gives 140. Up to
    // 100 it is green, above that red. A value on the lower end still makes a fill, though one
    // without width; a missing value, one outside the range or an empty range makes none. A
    // missing value reads as the lower end, or as 0 where that end is negative.
    const struct {
        const char* name;
        std::int32_t a;
        std::int32_t b;
        std::optional<std::int32_t> value;
        std::optional<int> fill_end;  // none: unfilled
        ColorRef fill_color;
        std::u16string centre;
    } cases[] = {
        {"120 in 50..150: 70 % red", 50, 150, 120, 140, kCellRed, u"120"},
        {"100 is still green", 50, 150, 100, 100, kCellGreen, u"100"},
        {"101 is red", 0, 200, 101, 101, kCellRed, u"101"},
        {"the range given backwards", 150, 50, 120, 140, kCellRed, u"120"},
        {"at the lower end: an empty fill", 50, 150, 50, kBar.left, kCellGreen, u"50"},
        {"at the upper end: full", 50, 150, 150, 200, kCellRed, u"150"},
        {"no value reads the lower end", 50, 150, std::nullopt, std::nullopt, 0, u"50"},
        {"below the range: unfilled, reads the lower end", 50, 150, 30, std::nullopt, 0, u"50"},
        {"above the range: unfilled, reads the value", 50, 150, 200, std::nullopt, 0, u"200"},
        {"an empty range: unfilled", 100, 100, 100, std::nullopt, 0, u"100"},
        {"no value from 0 reads 0", 0, 150, std::nullopt, std::nullopt, 0, u"0"},
        {"no value below 0 reads 0", -20, 150, std::nullopt, std::nullopt, 0, u"0"},
    };
    for (const auto& c : cases) {
        const CellPlan plan = PlanOverrideBar(kGauge, c.a, c.b, c.value);
        const std::vector<PlannedFill> fills = ValueFills(plan);
        if (!c.fill_end) {
            EXPECT_TRUE(fills.empty()) << c.name;
        } else {
            ASSERT_EQ(fills.size(), 1u) << c.name;
            EXPECT_EQ(fills.front(), (PlannedFill{{0, 0, *c.fill_end, 60}, c.fill_color})) << c.name;
        }
        const std::vector<PlannedText> texts = plan.Texts();
        ASSERT_EQ(texts.size(), 4u) << c.name;
        // The centre number is the last text, after the three labels.
        EXPECT_EQ(texts.back().text, c.centre) << c.name;
        EXPECT_EQ(texts.back().rect, kBar) << c.name;
        EXPECT_EQ(texts.back().format, kCellTextCentered) << c.name;
    }
}

TEST(OverrideBar, LabelsEdgeAndMode)
{
    // The range is given backwards on purpose: the left label still has to be the lower end.
    const CellPlan plan = PlanOverrideBar(kGauge, 150, 50, 120);
    const std::vector<PlannedText> texts = plan.Texts();
    ASSERT_EQ(texts.size(), 4u);
    // The three labels share one rectangle and are kept apart only by their alignment.
    const Rect labels{4, 57, 196, 87};
    EXPECT_EQ(texts[0], (PlannedText{labels, u"50", kCellLabelLeft, std::nullopt, std::nullopt}));
    EXPECT_EQ(texts[1], (PlannedText{labels, u"%", kCellLabelCentered, std::nullopt, std::nullopt}));
    EXPECT_EQ(texts[2], (PlannedText{labels, u"150", kCellLabelRight, std::nullopt, std::nullopt}));
    EXPECT_EQ(plan.background_mode, BackgroundMode::kTransparent);
    ASSERT_EQ(plan.Edges().size(), 1u);
    EXPECT_EQ(plan.Edges().front(), (PlannedEdge{kGauge, EdgeKind::kSunken}));
}

TEST(OverrideBar, ExtremeRangesAndRectanglesStayInsideTheBar)
{
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // The range spans 2^32 - 1, more than an int32 can hold, so the share has to be worked out in
    // a wider type. The largest value then fills the bar exactly.
    const CellPlan whole = PlanOverrideBar(kGauge, kMin, kMax, kMax);
    ASSERT_EQ(whole.Fills().size(), 2u);
    EXPECT_EQ(whole.Fills()[1].rect, kBar);
    EXPECT_EQ(whole.Texts().back().text, u"2147483647");
    const CellPlan low = PlanOverrideBar(kGauge, kMin, kMax, kMin);
    EXPECT_EQ(low.Texts().front().text, u"-2147483648");

    // Empty, a single pixel, and inverted. In the last one right is smaller than left, so nothing
    // may reach past left.
    for (const Rect& rect : {Rect{0, 0, 0, 0}, Rect{5, 5, 6, 6}, Rect{10, 10, 0, 0}}) {
        const CellPlan plan = PlanOverrideBar(rect, 0, 150, 120);
        for (const PlannedFill& fill : plan.Fills()) {
            EXPECT_GE(fill.rect.left, rect.left);
            EXPECT_LE(fill.rect.right, std::max(rect.left, rect.right));
        }
        RecordingCanvas canvas;
        PaintCellPlan(canvas, plan);
    }
}

TEST(OverrideBar, KindsTakeTheirRanges)
{
    OverrideInputs inputs;
    // None of the minimums is 0, so a range that starts at 0 cannot be mistaken for one that uses
    // the minimum.
    inputs.feed.SetMax(150).SetMin(50);
    inputs.spindle.SetMax(120).SetMin(80);
    inputs.rapid.SetMax(100).SetMin(25);
    OverrideValues values;
    values.SetFeedOverride(110).SetSpindleOverride(90).SetRapidOverride(std::nullopt);

    EXPECT_EQ(OverrideGaugeOf(OverrideKind::kFeed, inputs, values), (OverrideGauge{50, 150, 110}));
    // Spindle and rapid start at 0 whatever their minimum.
    EXPECT_EQ(OverrideGaugeOf(OverrideKind::kSpindle, inputs, values), (OverrideGauge{0, 120, 90}));
    EXPECT_EQ(OverrideGaugeOf(OverrideKind::kRapid, inputs, values), (OverrideGauge{0, 100, std::nullopt}));

    // The drawn spindle bar: labels 0 and 120, 90 % filled green to 75 %.
    RecordingCanvas canvas;
    canvas.SetTextColor(0x010203);
    // From 0 to 120 the fill ends at 200 * 90 / 120 = 150. Counted from the minimum of 80 it would
    // end at 50, so the check below tells the two apart.
    DrawSpindleOverrideBar(canvas, kGauge, inputs, values);
    EXPECT_EQ(canvas.Texts(), (std::vector<std::u16string>{u"0", u"%", u"120", u"90"}));
    bool filled = false;
    for (const CanvasCall& call : canvas.CallsOf(CanvasVerb::kFillSolidRect))
        filled = filled || (call.rect == Rect{0, 0, 150, 60} && call.color == kCellGreen);
    EXPECT_TRUE(filled);
    // The plan gives this text no colour of its own, so it shows the one set on the canvas above.
    EXPECT_EQ(canvas.FindText(u"90")->state.text_color, 0x010203u);
    // The plan paints in transparent mode, so an opaque canvas here shows that the drawing has put
    // the mode back.
    EXPECT_EQ(canvas.BkMode(), BackgroundMode::kOpaque);

    // Drops the recorded calls, so that the next list of texts holds one bar only.
    canvas.Clear();
    DrawFeedOverrideBar(canvas, kGauge, inputs.feed, values);
    EXPECT_EQ(canvas.Texts(), (std::vector<std::u16string>{u"50", u"%", u"150", u"110"}));
    canvas.Clear();
    DrawOverrideBar(canvas, kGauge, OverrideKind::kRapid, inputs, values);
    // The last text is the centre number: the unset rapid value reads as the lower end, 0.
    EXPECT_EQ(canvas.Texts(), (std::vector<std::u16string>{u"0", u"%", u"100", u"0"}));
}

}  // namespace
}  // namespace ovra
