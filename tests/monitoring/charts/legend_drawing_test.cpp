/*
 * Plans a state legend on a recording canvas and compares the planned texts and swatches with
 * cells worked out by hand. PlanStateLegend yields a plan that can be inspected without painting.
 * DrawStateLegend goes on to issue canvas calls, so the tests that use it look at the recorded
 * calls and at the canvas state before and after.
 */
#include "monitoring/charts/legend_drawing.h"

#include "monitoring/charts/state_legend.h"
#include "platform/core/drawing/recording_canvas.h"

#include <gtest/gtest.h>

#include <string>

namespace ovra {
namespace {

// Three-digit numbers keep name order equal to insertion order for up to 900 entries, so entry i
// of the sorted legend is the i-th one added. Plain numbers would put S10 before S2.
StateLegend LegendOf(int count)
{
    StateLegend legend;
    for (int i = 0; i < count; ++i)
        legend.Add("S" + std::to_string(100 + i), static_cast<ColorRef>(0x010101 * i));
    return legend;
}

TEST(LegendDrawing, FiveColumnsAndAsManyRowsAsNeeded)
{
    RecordingCanvas canvas;  // "H" is 16 px high: swatches of 8 px
    const Rect rect{10, 0, 510, 40};  // columns of 100 px; swatches inset by 2 x (500 / 25)
    const ChartPlan plan = PlanStateLegend(canvas, LegendOf(7), rect);

    const std::vector<PlannedText> names = plan.Texts();
    ASSERT_EQ(names.size(), 7u);
    const std::vector<PlannedFill> swatches = plan.Fills();
    ASSERT_EQ(swatches.size(), 7u);
    const struct {
        std::size_t entry;
        Rect cell;
    } cases[] = {
        {0, {10, 0, 110, 20}},
        {4, {410, 0, 510, 20}},
        {5, {10, 20, 110, 40}},
        {6, {110, 20, 210, 40}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LegendCell(rect, 7, c.entry), c.cell) << c.entry;
        EXPECT_EQ(names[c.entry].rect, c.cell) << c.entry;
        EXPECT_EQ(names[c.entry].format, DT_CENTER | DT_SINGLELINE) << c.entry;
        // Seven entries need two rows of 40 / 2 = 20 px, so the swatch starts 10 px down, at half
        // the cell's height.
        const int middle = c.cell.top + 10;
        EXPECT_EQ(swatches[c.entry], (PlannedFill{{c.cell.left + 40, middle, c.cell.right - 40, middle + 8},
                                                  static_cast<ColorRef>(0x010101 * c.entry)}))
            << c.entry;
    }
    EXPECT_EQ(names[6].text, u"S106");
    // Seven entries have indices 0 to 6; one past the end yields an empty rectangle.
    EXPECT_EQ(LegendCell(rect, 7, 7), Rect{});
}

TEST(LegendDrawing, NamesOnTheCallersBackgroundAndNothingForAnEmptyLegend)
{
    RecordingCanvas canvas;
    canvas.SetBkColor(0x00FFFF);
    canvas.SetTextColor(0x800000);
    const CanvasState before = canvas.State();
    DrawStateLegend(canvas, LegendOf(2), {0, 0, 500, 20});
    EXPECT_EQ(canvas.State(), before);
    for (const CanvasCall& call : canvas.CallsOf(CanvasVerb::kDrawText)) {
        EXPECT_EQ(call.state.background_color, 0x00FFFFu) << "not the swatch drawn before it";
        EXPECT_EQ(call.state.text_color, 0x800000u);
    }

    canvas.Clear();
    DrawStateLegend(canvas, StateLegend{}, {0, 0, 500, 20});
    EXPECT_TRUE(canvas.Calls().empty());
}

TEST(LegendDrawing, FiveHundredEntriesInATinyBand)
{
    RecordingCanvas canvas;
    const ChartPlan plan = PlanStateLegend(canvas, LegendOf(500), {0, 0, 50, 30});
    EXPECT_EQ(plan.Texts().size(), 500u);  // rows of 0 px: nothing shows, nothing breaks
    DrawStateLegend(canvas, LegendOf(500), {0, 0, 0, 0});
}

}  // namespace
}  // namespace ovra
