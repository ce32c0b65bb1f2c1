/*
 * Checks the shift goal bar at two levels. The first test inspects the CellPlan that
 * PlanShiftGoalBar returns, where fills, texts, lines and edges compare as plain values and no
 * canvas is needed. The second runs DrawShiftGoalBar on a RecordingCanvas and looks at the
 * recorded label and at the state the canvas is left in. Both take two optional colours, the fill
 * and then the text.
 */
#include "monitoring/cells/shift_goal_bar.h"

#include "monitoring/cells/cell_text.h"
#include "platform/core/drawing/recording_canvas.h"
#include "remote/dashboard_settings.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovra {
namespace {

DashboardSettings Goals(bool best_case, bool achievable)
{
    DashboardSettings settings;
    settings.shift_goal_best_case = best_case;
    settings.shift_goal_achievable = achievable;
    return settings;
}

TEST(ShiftGoalBar, LabelsShareTheHeightWithALineBetween)
{
    // The odd height shows the rounding: the upper label gets 61 / 2 = 30 px, the lower one starts
    // at 31, where the line also runs, kept 8 px clear of either side.
    const Rect cell{0, 0, 200, 61};
    const CellPlan both = PlanShiftGoalBar(cell, Goals(true, true), 0x0000C0, std::nullopt);
    EXPECT_EQ(both.Fills(), (std::vector<PlannedFill>{{cell, 0x0000C0}}));
    EXPECT_EQ(both.Texts(),
              (std::vector<PlannedText>{{{0, 0, 200, 30}, u"SHIFT GOAL", kCellLineCentered, kCellWhite, std::nullopt},
                                        {{0, 31, 200, 61}, u"ACHIEVABLE", kCellLineCentered, kCellWhite, std::nullopt}}));
    EXPECT_EQ(both.Lines(), (std::vector<PlannedLine>{{{8, 31}, {192, 31}, Pen::Solid(kCellBlack)}}));
    EXPECT_EQ(both.Edges(), (std::vector<PlannedEdge>{{cell, EdgeKind::kSunken}}));

    const struct {
        const char* name;
        DashboardSettings settings;
        std::vector<std::u16string> labels;
    } single[] = {
        {"best case only", Goals(true, false), {u"SHIFT GOAL"}},
        {"achievable only", Goals(false, true), {u"ACHIEVABLE"}},
        {"neither", Goals(false, false), {}},
    };
    // A lone label takes the whole cell and needs no line. The one edge stays even when there is
    // no label.
    for (const auto& c : single) {
        const CellPlan plan = PlanShiftGoalBar(cell, c.settings, std::nullopt, 0x00FFFF);
        std::vector<std::u16string> labels;
        for (const PlannedText& text : plan.Texts()) {
            labels.push_back(text.text);
            EXPECT_EQ(text.rect, cell) << c.name;
            EXPECT_EQ(text.color, 0x00FFFFu) << c.name;
        }
        EXPECT_EQ(labels, c.labels) << c.name;
        EXPECT_TRUE(plan.Lines().empty()) << c.name;
        EXPECT_TRUE(plan.Fills().empty()) << c.name;
        EXPECT_EQ(plan.Edges().size(), 1u) << c.name;
    }
}

TEST(ShiftGoalBar, DrawingPutsTheColoursBack)
{
    RecordingCanvas canvas;
    // Two distinct colours set beforehand make a missing restore show up in the comparison of
    // states.
    canvas.SetTextColor(0x010101);
    canvas.SetBkColor(0x020202);
    const CanvasState before = canvas.State();
    DrawShiftGoalBar(canvas, {0, 0, 1, 1}, Goals(true, true), 0xFFFFFF, std::nullopt);
    EXPECT_EQ(canvas.State(), before);
    const CanvasCall* label = canvas.FindText(u"SHIFT GOAL");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->state.text_color, kCellBlack);
}

}  // namespace
}  // namespace ovra
