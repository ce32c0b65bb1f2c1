#pragma once

#include "monitoring/cells/cell_colors.h"
#include "monitoring/cells/cell_plan.h"

namespace ovra {

struct DashboardSettings;

// The heading of the shift-goal column: "SHIFT GOAL" when the settings show
// the best case, "ACHIEVABLE" when they show the achievable count. With one
// label it fills the cell; with two, each takes a band of half the height
// (the first at the top, the second at the bottom) and a 1-px black line
// from 4 % to 96 % of the width runs along the top of the second. Fill and
// text colour as PlanStateCell picks them; each label one centred line; a
// sunken edge. With neither label shown the cell is only filled and edged.
CellPlan PlanShiftGoalBar(const Rect& rect, const DashboardSettings& settings, OptionalColor fill,
                          OptionalColor text_color);

void DrawShiftGoalBar(Canvas& canvas, const Rect& rect, const DashboardSettings& settings, OptionalColor fill,
                      OptionalColor text_color);

}  // namespace ovra
