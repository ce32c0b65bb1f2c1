#pragma once

#include "foundation/time_ticks.h"
#include "monitoring/charts/chart_plan.h"

#include <array>
#include <string>

namespace ovra {

// The step the marks of a time axis are floored to: 10 s for a span of up to
// 30 minutes, 60 s up to 2 hours, 600 s above.
Ticks TimeAxisStep(Ticks span);

// The three marks of the range [lo, hi]: its quarter points floored to the
// step of hi - lo (FloorTimeOfDay).
std::array<Ticks, 3> TimeAxisMarks(Ticks lo, Ticks hi);

// The axis' texts of a time, in local time and whole seconds, with English
// names whatever the locale: the date as "%#d %a %b %Y" ("5 Tue Mar 2024")
// and the clock time as "%#I:%M:%S %p" ("9:05:00 AM").
std::u16string AxisDateText(Ticks t);
std::u16string AxisTimeText(Ticks t);

// The time axis of the times t0 and t1 (either order) under the plot columns
// S.left..S.right, in the band A:
// - nothing at all when t0 = t1;
// - ticks in the caller's pen from A.top + A.height / 8 up to A.top at
//   S.left, at each mark's position between S.left and S.right, and at
//   S.right;
// - with `labels`, in A shrunk by A.height / 8 at top and bottom: the dates of
//   lo and hi at its bottom left and bottom right; in that band narrowed to
//   S's columns the times of lo and hi at its top left and top right, and
//   each mark's time centred on its tick (in a box twice S's width) where it
//   clears its neighbours by a blank (AxisLabelRow; measured in the canvas's
//   font); one line each, unclipped, in the caller's colours. A mark whose
//   time is left out keeps its tick.
ChartPlan PlanTimeAxis(Canvas& canvas, const Rect& s, const Rect& a, Ticks t0, Ticks t1, bool labels);

// Dashboards that pass two flags pass the first as `labels`; the second
// changes nothing.
void DrawTimeAxis(Canvas& canvas, const Rect& s, const Rect& a, Ticks t0, Ticks t1, bool labels);

}  // namespace ovra
