#pragma once

#include "foundation/time_ticks.h"
#include "monitoring/charts/chart_plan.h"
#include "remote/dashboard_settings.h"

namespace ovra {

class HistoryTotalsCache;
class LockedMachine;
class MachineHistory;
class MachineStateTable;
struct ShiftPosition;

// How a state pie shows its centre figure.
struct StatePieOptions {
    OeeDisplaySettings oee;
    // With it and any of the four OEE flags the centre disc carries the OEE
    // figure (or the utilisation when only that flag is set).
    bool show_figure = false;
};

// Slices of this angle (2 degrees) or less are not drawn: the backdrop shows.
inline constexpr double kSmallestPieSlice = 0.03490658503988659;

// The square a pie takes in `rect`: side min(width, height) (0 for an empty
// rectangle), centred.
Rect PieSquare(const Rect& rect);

// The pie of a machine's shift in the square of `rect` (which becomes that
// square):
// - a backdrop circle in the caller's pen and brush;
// - the time spent in each normalized status up to `until`
//   (MachineHistory::StatusDurations, from `totals`, which the caller keeps
//   between paints) as slices in the status's colour (solid
//   brush, 2-px pen), in map order counter-clockwise from angle 0 (3 o'clock);
//   a slice that crosses angle pi is drawn as two pies, the first ending at
//   9 o'clock; a slice of kSmallestPieSlice or less is left out whole, and
//   so is a piece whose two ends fall on one pixel (Pie would draw the whole
//   circle for it); the next slice starts where a left-out one ends;
// - no status records, or durations totalling 0: one circle in the table's
//   cycle-off colour, as if the machine had stood idle in production;
// - the centre disc (radius side / 4) with the caller's pen: the graph
//   background when `hollow`; for a locked idle machine the graph background
//   in the blink phase and the locked state's colour otherwise; else the
//   colour of the current status;
// - with the figure shown: FormatPercent of (availability x performance x
//   quality when any of those three flags is set, else the utilisation) x 100
//   of MachineHistory::Summarize(until, position, table) (from `totals`), centred on one line
//   in the disc's square, transparent, in the disc's contrast colour.
// An empty square plans nothing.
ChartPlan PlanStatePie(Rect& rect, const MachineHistory& history, HistoryTotalsCache& totals,
                       const MachineStateTable& table, const StatePieOptions& options, const ShiftPosition& position,
                       bool hollow, bool blink_phase, Ticks until, ColorRef graph_background);

void DrawStatePie(Canvas& canvas, Rect& rect, const MachineHistory& history, HistoryTotalsCache& totals,
                  const MachineStateTable& table, const StatePieOptions& options, const ShiftPosition& position,
                  bool hollow, bool blink_phase, Ticks until, ColorRef graph_background);

// DrawStatePie of the machine's own history and state table (read through the
// caller's hold of its lock), at the position of `until` in the machine's own
// shift schedule, on a copy of `rect`. `hollow` is what the dashboards call
// the selected flag; `graph_background` the background of the station's
// GraphColorSettings (its "monitoring background colour").
void DrawMachineStatePie(Canvas& canvas, const Rect& rect, const LockedMachine& machine, HistoryTotalsCache& totals,
                         const StatePieOptions& options, bool hollow, bool blink_phase, Ticks until,
                         ColorRef graph_background);

}  // namespace ovra
