#pragma once

#include "monitoring/charts/chart_plan.h"

namespace ovra {

class StateLegend;

inline constexpr int kLegendColumns = 5;
inline constexpr TextFormat kLegendNameFormat = DT_CENTER | DT_SINGLELINE;

// The cell of legend entry `index` when `count` entries share `rect`: five
// columns of width / 5, ceil(count / 5) rows of height / rows; entry k in row
// k / 5, column k mod 5. Empty for an index at or past `count`.
Rect LegendCell(const Rect& rect, std::size_t count, std::size_t index);

// The legend in `rect`: in each entry's cell a swatch of the entry's colour,
// from the cell's vertical middle down by half the height of "H" in the
// canvas's font, inset by 2 x (width / 25) on each side, and the name
// (converted from UTF-8) centred on one line at the top of the cell, in the
// caller's text colour and background. An empty legend plans nothing.
ChartPlan PlanStateLegend(Canvas& canvas, const StateLegend& legend, const Rect& rect);

void DrawStateLegend(Canvas& canvas, const StateLegend& legend, const Rect& rect);

}  // namespace ovra
