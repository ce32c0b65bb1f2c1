/*
 * Turns the time a machine spent in each status into a pie with a coloured centre disc and an
 * optional percentage. PlanStatePie adds the shapes in painting order, so later ones cover earlier
 * ones; DrawStatePie paints that plan, and DrawMachineStatePie feeds it from one machine's
 * history, states and shift schedule. Slices and figure both come through the caller's
 * HistoryTotalsCache for the same `until`, and the square used is handed back through `rect`.
 */
#include "monitoring/charts/state_pie.h"

#include "machines/history/history_totals_cache.h"
#include "machines/history/machine_history.h"
#include "machines/registry/locked_machine.h"
#include "machines/states/machine_state_table.h"
#include "monitoring/cells/cell_colors.h"
#include "monitoring/charts/percent_text.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovra {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr TextFormat kFigureFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;  // 37

// Pen and brush share one colour, so neighbouring slices show no separate outline between them.
PlannedShape SolidShape(ShapeKind kind, const Rect& bounds, ColorRef color)
{
    PlannedShape shape;
    shape.kind = kind;
    shape.bounds = bounds;
    shape.pen = Pen::Solid(color, 2);
    shape.brush = Brush::Solid(color);
    return shape;
}

// The flags do nothing without show_figure, and show_figure does nothing without a flag.
// PlanStatePie reads the same flags again to choose the value.
bool ShowsFigure(const StatePieOptions& options)
{
    const OeeDisplaySettings& oee = options.oee;
    return options.show_figure &&
           (oee.show_availability || oee.show_performance || oee.show_quality || oee.show_utilization);
}

// The cases are tried in order: hollow wins over a locked idle machine, which wins over the plain
// status colour. A locked disc blinks because the caller changes blink_phase between paints;
// nothing is remembered here.
ColorRef CentreColor(const MachineHistory& history, const MachineStateTable& table, bool hollow, bool blink_phase,
                     ColorRef graph_background)
{
    if (hollow)
        return graph_background;
    const MachineStatus current = NormalizedStatus(history.CurrentStatus());
    if (IsLockedIdle(current))
        return blink_phase ? graph_background : table.Builtin(BuiltinState::Locked).color;
    return table.DefinitionFor(current).color;
}

}  // namespace

Rect PieSquare(const Rect& rect)
{
    // A 200 x 120 rectangle gives side 120 and moves left in by (200 - 120) / 2 = 40. A negative
    // width or height gives side 0.
    const int side = std::max(0, std::min(rect.Width(), rect.Height()));
    const int left = SaturatingAdd(rect.left, std::max(0, SaturatingSub(rect.Width(), side)) / 2);
    const int top = SaturatingAdd(rect.top, std::max(0, SaturatingSub(rect.Height(), side)) / 2);
    return {left, top, SaturatingAdd(left, side), SaturatingAdd(top, side)};
}

ChartPlan PlanStatePie(Rect& rect, const MachineHistory& history, HistoryTotalsCache& totals,
                       const MachineStateTable& table, const StatePieOptions& options, const ShiftPosition& position,
                       bool hollow, bool blink_phase, Ticks until, ColorRef graph_background)
{
    const Rect square = PieSquare(rect);
    // Written back before the size check, so the caller gets the square even when the plan stays
    // empty.
    rect = square;
    ChartPlan plan;
    const int side = square.Width();
    if (side <= 0)
        return plan;
    const int r = side / 2;
    const int cx = square.left + r;
    const int cy = square.top + r;

    plan.Shape({ShapeKind::kEllipse, square, {}, {}, std::nullopt, std::nullopt});

    // A history without status records has no data, even though
    // StatusDurations counts its current status from the epoch. Durations
    // saturate at the tick range each; their total may pass it, so it is
    // summed in doubles (only its ratios matter).
    static const StatusDurations kNoData;
    const StatusDurations& durations = history.statuses.empty() ? kNoData : totals.StatusDurations(history, until);
    double total = 0;
    for (const auto& [status, ticks] : durations)
        total += static_cast<double>(ticks);

    // Takes in both an empty history and durations that add up to nothing, and keeps the division
    // by total below away from zero.
    if (total <= 0) {
        plan.Shape(SolidShape(ShapeKind::kEllipse, square, table.Builtin(BuiltinState::CycleOff).color));
    } else {
        // Screen y grows downwards, so the sine is subtracted to make growing angles run
        // counter-clockwise: with r = 50, a quarter turn gives (cx, cy - 50). The casts cut
        // towards the centre.
        const auto point_at = [&](double angle) {
            return Point{cx + static_cast<int>(std::cos(angle) * r), cy - static_cast<int>(std::sin(angle) * r)};
        };
        const auto add_piece = [&](Point from, Point to, ColorRef color) {
            // Ends on one pixel: the piece is under a pixel wide, and Pie
            // would draw the whole circle over the other slices.
            if (from == to)
                return;
            PlannedShape piece = SolidShape(ShapeKind::kPie, square, color);
            piece.start = from;
            piece.end = to;
            plan.Shape(piece);
        };
        // Each end angle comes from this running sum, not from adding up slice angles, so rounding
        // does not pile up from slice to slice. It adds the same values in the same order as total
        // and so ends equal to it.
        double done = 0;  // ticks of the slices so far
        double start_angle = 0;
        Point start{square.right, cy};
        for (const auto& [status, ticks] : durations) {
            done += static_cast<double>(ticks);
            const double end_angle = kTwoPi * done / total;
            const Point end = point_at(end_angle);
            // Two degrees is 1/180 of the circle: in a total of eight hours, a status needs more
            // than about 160 seconds to be drawn.
            if (end_angle - start_angle > kSmallestPieSlice) {
                const ColorRef color = table.DefinitionFor(status).color;
                // A single status filling the whole time runs from 0 to 2 pi and becomes two half
                // circles; as one piece it would start and end at about the same point. A slice
                // that only touches pi at one end is not split.
                if (start_angle < std::numbers::pi && end_angle > std::numbers::pi) {
                    // A pie spans half a circle at most: the first piece ends at 9 o'clock.
                    const Point half{square.left, cy};
                    add_piece(start, half, color);
                    add_piece(half, end, color);
                } else {
                    add_piece(start, end, color);
                }
            }
            // Moved on for skipped slices too; otherwise the next slice would start too early and
            // take in their angle.
            start = end;
            start_angle = end_angle;
        }
    }

    // Planned after the slices so that it covers their middle and leaves a ring: side 120 gives a
    // disc of radius 30 in a pie of radius 60.
    const int disc_radius = side / 4;
    const Rect disc{cx - disc_radius, cy - disc_radius, cx + disc_radius, cy + disc_radius};
    const ColorRef centre = CentreColor(history, table, hollow, blink_phase, graph_background);
    plan.Shape({ShapeKind::kEllipse, disc, {}, {}, std::nullopt, Brush::Solid(centre)});

    if (ShowsFigure(options)) {
        const OeeDisplaySettings& oee = options.oee;
        const ShiftSummary summary = totals.Summarize(history, until, position, table);
        // One of the first three flags is enough for the whole product, not just the flagged
        // factor: 0.9 x 0.95 x 0.98 = 0.8379, written "83.8%" with one decimal place.
        const double value = oee.show_availability || oee.show_performance || oee.show_quality
                                 ? summary.availability * summary.performance * summary.quality
                                 : summary.cycle_utilisation;
        // Keeps the text from painting its own background over the disc; the contrast colour below
        // is therefore chosen against the disc's colour.
        plan.text_mode = BackgroundMode::kTransparent;
        plan.Text(disc, FormatPercent(value * 100, oee.decimal_places), kFigureFormat, ContrastTextColor(centre));
    }
    return plan;
}

void DrawStatePie(Canvas& canvas, Rect& rect, const MachineHistory& history, HistoryTotalsCache& totals,
                  const MachineStateTable& table, const StatePieOptions& options, const ShiftPosition& position,
                  bool hollow, bool blink_phase, Ticks until, ColorRef graph_background)
{
    PaintChartPlan(canvas, PlanStatePie(rect, history, totals, table, options, position, hollow, blink_phase, until,
                                        graph_background));
}

void DrawMachineStatePie(Canvas& canvas, const Rect& rect, const LockedMachine& machine, HistoryTotalsCache& totals,
                         const StatePieOptions& options, bool hollow, bool blink_phase, Ticks until,
                         ColorRef graph_background)
{
    // The stored configuration: the refreshing Configuration() would rewrite
    // the machine's standard and overrides, which a paint must not do.
    const MonitoringConfiguration& monitoring = machine.RawConfiguration().monitoring;
    // Looked up at `until`, the moment the durations are counted to, so the summary's shift
    // position and the slices refer to the same time.
    const ShiftPosition position = monitoring.department.schedule.ShiftAt(until);
    // DrawStatePie overwrites its rectangle, so it gets a copy and the caller's stays unchanged.
    Rect square = rect;
    DrawStatePie(canvas, square, machine.History(), totals, monitoring.states, options, position, hollow, blink_phase,
                 until, graph_background);
}

}  // namespace ovra
