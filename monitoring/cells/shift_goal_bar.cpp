/*
 * Plans and paints a heading of up to two stacked labels chosen by the dashboard settings. The
 * settings become a label list, whose size decides the band height and whether a divider is drawn.
 * Fill comes first and the edge last, so the texts lie on the fill.
 */
#include "monitoring/cells/shift_goal_bar.h"

#include "monitoring/cells/cell_text.h"
#include "remote/dashboard_settings.h"

#include <cstdint>
#include <vector>

namespace ovra {

CellPlan PlanShiftGoalBar(const Rect& rect, const DashboardSettings& settings, OptionalColor fill,
                          OptionalColor text_color)
{
    // The order of the pushes decides the place: the best-case label goes on top when both are
    // shown.
    std::vector<const char16_t*> labels;
    if (settings.shift_goal_best_case)
        labels.push_back(u"SHIFT GOAL");
    if (settings.shift_goal_achievable)
        labels.push_back(u"ACHIEVABLE");

    CellPlan plan;
    if (fill)
        plan.Fill(rect, *fill);
    const OptionalColor color = CellTextColor(fill, text_color);
    if (!labels.empty()) {
        // The list is not empty here, so the division is defined. A height of 41 gives two bands
        // of 20, and the spare pixel falls between them.
        const int band = rect.Height() / static_cast<int>(labels.size());
        plan.Text({rect.left, rect.top, rect.right, SaturatingAdd(rect.top, band)}, labels.front(), kCellLineCentered,
                  color);
        if (labels.size() == 2) {
            const Rect second{rect.left, SaturatingSub(rect.bottom, band), rect.right, rect.bottom};
            plan.Text(second, labels.back(), kCellLineCentered, color);
            // Multiplying in 64 bits cannot overflow; a width of 200 puts the divider from 8 to
            // 192.
            const std::int64_t width = rect.Width();
            const int from = SaturatingAdd(rect.left, static_cast<int>(width * 4 / 100));
            const int to = SaturatingAdd(rect.left, static_cast<int>(width * 96 / 100));
            plan.Line({from, second.top}, {to, second.top}, Pen::Solid(kCellBlack));
        }
    }
    plan.Edge(rect, EdgeKind::kSunken);
    return plan;
}

void DrawShiftGoalBar(Canvas& canvas, const Rect& rect, const DashboardSettings& settings, OptionalColor fill,
                      OptionalColor text_color)
{
    PaintCellPlan(canvas, PlanShiftGoalBar(rect, settings, fill, text_color));
}

}  // namespace ovra
