#pragma once

#include "foundation/time_ticks.h"
#include "machines/production/override_input.h"
#include "monitoring/charts/chart_plan.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ovra {

class MachineHistory;
class MachineStateTable;

// What a state timeline is drawn from: the history and state table, which
// must outlive it, and the rest set member by member.
struct StateTimelineArguments {
    StateTimelineArguments(const MachineHistory& history_, const MachineStateTable& states_)
        : history(history_), states(states_)
    {
    }

    const MachineHistory& history;   // its status records are drawn
    const MachineStateTable& states; // the machine's state table
    std::optional<Rect> visible;     // V: segments wholly outside it are not drawn
    bool draw_frame = false;         // outline V
    int series = 1;                  // 1, the status records: the only series there is
    OverrideInputs override_inputs;  // the machine's feed, spindle and rapid inputs
    Ticks t0 = 0;                    // the time range, either order; t0 at the left
    Ticks t1 = 0;
    // Where the last record ends; none: MachineHistory::LastChangeTime.
    std::optional<Ticks> end_time;
    // The state names (UTF-8) whose segments are filled; empty: all.
    std::set<std::string, std::less<>> name_filter;
    std::optional<Rect> axis;  // A: the time axis is drawn into it
    bool axis_labels = false;
    // S: the plot's rectangle, t0 at its left and t1 at its right; none: V
    // less V.width / 50 at each side and V.height / 8 at the top.
    std::optional<Rect> timeline;
    // The brush and pen of an unmatched state (by its index modulo each
    // list's length); the unmatched states are filled like the others unless
    // both lists hold something.
    std::vector<Brush> brushes;
    std::vector<Pen> pens;
};

// The plan of a state timeline and the timeline rectangle S it used (the
// given one, or the one worked out from V; empty when neither is there).
struct StateTimelinePlan {
    ChartPlan plan;
    Rect timeline;
};

// The history's status records as segments between their times (the last
// one ending at the end time), at x positions held to S's columns:
// - nothing at all for t0 = t1 (S returned as given) or without S and V;
// - a segment with x0 < x1 that is not wholly outside V and whose state's
//   name passes the filter is filled with the state's colour over S's height
//   (or, for an unmatched state with both lists given, a Rectangle one pixel
//   wider and taller in the listed brush and pen);
// - a segment at least 4 px wide whose duration is above 0 and below 24 h is
//   labelled (DrawLabelList, format 2049, the font's metrics) with at most one
//   of "F:{}%" (feed override) or "S:{}%" (spindle override) while the
//   production cycle is on and the input's maximum is not 0, else "{}/min"
//   (the record's count per minute, truncated) when it carries a count; then
//   always FormatDuration of its whole seconds. The overrides are those in
//   effect at the segment's start, the override series walked once;
// - texts on the caller's background colour, in its text colour;
// - then the time axis into A, and the frame around V in the caller's pen.
// A history with no records draws no segment. Segments wholly outside V cost
// no canvas call; `canvas` gives the font's metrics and measures labels.
StateTimelinePlan PlanStateTimeline(Canvas& canvas, const StateTimelineArguments& args);

// Draws the plan and returns S.
Rect DrawStateTimeline(Canvas& canvas, const StateTimelineArguments& args);

}  // namespace ovra
