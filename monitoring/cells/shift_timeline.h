#pragma once

#include "foundation/time_ticks.h"
#include "monitoring/cells/cell_colors.h"
#include "monitoring/cells/cell_plan.h"

namespace ovra {

class DepartmentShiftList;
struct ShiftSchedule;

// The colours of a shift heading; each may be left out.
struct ShiftTimelineColors {
    OptionalColor fill;       // the whole cell; none: not filled
    OptionalColor progress;   // the elapsed part and the finished or n/a band; none: dark red
    OptionalColor remainder;  // the part of the current shift still to run; none: silver
};

// The heading of shift column `shift_index` (0-based) at `now`:
// - transparent text; the cell filled when a fill colour is given;
// - "SHIFT {n}" (n = index + 1) centred in the top half, in the canvas's
//   text colour;
// - in the bottom half, by FindShiftRunState for the plan's shift at `now`:
//   - the running shift: the half split at its elapsed ratio (breaks count
//     as elapsed; all elapsed when there is none), progress colour left and
//     remainder colour right, with "CURRENT" centred across it drawn twice,
//     each copy clipped to its side and in that side's contrast colour, so
//     the word reads in two colours across the split;
//   - otherwise the half in the progress colour with "FINISHED" or "N/A" in
//     its contrast colour;
//   a word wider than the half is left out;
// - a sunken edge.
// `canvas` measures the word in its selected font.
CellPlan PlanShiftTimeline(Canvas& canvas, const Rect& rect, int shift_index, const ShiftSchedule& schedule,
                           Ticks now, const ShiftTimelineColors& colors);

// The heading for the first department's plan of `departments` (a copy taken
// under the list's own lock; no other lock is taken).
void DrawShiftTimeline(Canvas& canvas, const Rect& rect, int shift_index, const DepartmentShiftList& departments,
                       const ShiftTimelineColors& colors, Ticks now);
// The same at the station's clock (NowTicks).
void DrawShiftTimeline(Canvas& canvas, const Rect& rect, int shift_index, const DepartmentShiftList& departments,
                       const ShiftTimelineColors& colors);

}  // namespace ovra
