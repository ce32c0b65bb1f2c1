#pragma once

#include "foundation/time_ticks.h"
#include "monitoring/cells/cell_plan.h"

#include <optional>

namespace ovra {

class MachineHistory;
struct CycleStandard;

// The scale of a cycle-time gauge, in the standard's band units: seconds, or
// counts per minute in cycle-count mode (mode 2). Worked out in doubles, so
// no stored value (limits near 2^31, a primary of 0) can overflow or trap.
struct CycleGaugeScale {
    double lower = 0;                    // L: the good band's lower limit
    double upper = 0;                    // U: its upper limit
    double ignore_below = 0;             // 0 = none
    std::optional<double> ignore_above;  // none = none

    friend bool operator==(const CycleGaugeScale&, const CycleGaugeScale&) = default;
};

// L and U from the standard's band; the ignore limits from its ignore-below
// value v and ignore-above value w (negative = unset) by mode, p the primary:
//   below: unset 0; mode 2 p - v x p / 100; mode 3 d - v x d / 100 with
//          d = 360000 / p (0 for p = 0 or a negative result); other modes v;
//          then anything below 1 is 0;
//   above: unset none; mode 2 w x p / 100 + p; mode 3 d + w x d / 100 (0 for
//          p = 0); other modes w.
CycleGaugeScale CycleGaugeScaleOf(const CycleStandard& standard);

// Where the gauge's marker stands: in mode 2 the history's current cycle
// rate (MachineHistory::CurrentCycleRate); otherwise, while the current
// status has the cycle on, the seconds from the last production cycle start
// to `now` (0 with no start), at most L + U; otherwise none.
std::optional<double> CycleGaugeMarker(const MachineHistory& history, const CycleStandard& standard, Ticks now);

// The cycle-time gauge of the current part. With g = L + U:
// - the bar (the top two thirds of `rect`) is green throughout when g is 0;
//   otherwise, at width / g pixels a unit, yellow up to L, green from there,
//   orange from U on (unless long cycles count as good), silver up to the
//   lower ignore limit and from the upper one, and the marker as a 3-px blue
//   line across the bar;
// - three ticks in the canvas's pen from the middle of the bar down, at a
//   quarter, half and three quarters of its width;
// - in the label band (the bottom third, lifted by a tenth of its height)
//   FormatCycleTime of g / 4, g / 2 and 3 g / 4 (only "0.0" when g is 0);
// - the unit at the top of the bar: "[cyc/min]" in mode 2, "[min]" with the
//   standard's minutes flag, "[sec]" otherwise;
// - a sunken edge.
// Every position is held inside the bar, whatever the limits. Texts are
// drawn transparent in the canvas's text colour.
CellPlan PlanCycleValueCell(const Rect& rect, const CycleStandard& standard, std::optional<double> marker);

// The gauge of `history`'s current cycle at `now`, read through the caller's
// hold of the machine's lock.
void DrawCycleValueCell(Canvas& canvas, const Rect& rect, const MachineHistory& history,
                        const CycleStandard& standard, Ticks now);
// The same at the station's clock (NowTicks).
void DrawCycleValueCell(Canvas& canvas, const Rect& rect, const MachineHistory& history,
                        const CycleStandard& standard);

}  // namespace ovra
