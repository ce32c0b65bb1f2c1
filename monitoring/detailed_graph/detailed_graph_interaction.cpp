/*
 * Turns presses, moves and releases into a zoomed time span or a highlighted legend state, and
 * keeps the span in view. Press, DragTo and ReleaseAt are meant to run in that order and share
 * drag_state_, from pressed to dragging to zoom applied. While refreshing, presses and releases
 * change neither view nor highlight.
 */
#include "monitoring/detailed_graph/detailed_graph_interaction.h"

#include "monitoring/detailed_graph/detailed_graph_layout.h"

#include <algorithm>
#include <utility>

namespace ovra {

Ticks WholeShiftEnd(Ticks last_time)
{
    return CeilTimeOfDay(last_time, 5 * kTicksPerMinute);
}

// Leaves the highlighted state alone; UndoZoom is the one that clears it too.
void DetailedGraphInteraction::ResetView(Ticks first_time, Ticks last_time)
{
    drag_state_ = kNoDrag;
    ShowWholeShift(first_time, last_time);
    zoomed_ = false;
}

void DetailedGraphInteraction::ShowWholeShift(Ticks first_time, Ticks last_time)
{
    view_start_ = first_time;
    view_end_ = WholeShiftEnd(last_time);
}

void DetailedGraphInteraction::UndoZoom(Ticks first_time, Ticks last_time)
{
    ResetView(first_time, last_time);
    selected_.reset();
}

void DetailedGraphInteraction::Press(Point point, const Rect& plot, std::optional<std::string> legend_entry)
{
    if (refreshing_) {
        drag_state_ = kNoDrag;
        return;
    }
    // The left and right edges count as inside, the top and bottom edges do not.
    if (plot.left <= point.x && point.x <= plot.right && plot.top < point.y && point.y < plot.bottom) {
        drag_state_ = kPressed;
        drag_start_ = point;
    } else {
        drag_state_ = kNoDrag;
    }
    pressed_legend_ = std::move(legend_entry);
}

bool DetailedGraphInteraction::DragTo(Point point, const Rect& plot)
{
    if (drag_state_ == kNoDrag)
        return false;
    // Only x is checked, so the pointer may leave the plot upwards or downwards; leaving it
    // sideways ends the drag. True is returned then as well, so the outline gets erased.
    if (plot.left < point.x && point.x < plot.right) {
        drag_state_ = kDragging;
        drag_current_ = point;
    } else {
        drag_state_ = kNoDrag;
    }
    return true;
}

DetailedGraphInteraction::Release DetailedGraphInteraction::ReleaseAt(Point point, const Rect& plot,
                                                                      const Rect& timeline)
{
    Release result;
    if (refreshing_) {
        result.handled = false;
        return result;
    }
    if (drag_state_ != kNoDrag) {
        if (plot.left < point.x && point.x < plot.right && plot.top < point.y && point.y < plot.bottom) {
            drag_current_ = point;
            const int x0 = std::clamp(drag_start_.x, timeline.left, std::max(timeline.left, timeline.right));
            const int x1 = std::clamp(drag_current_.x, timeline.left, std::max(timeline.left, timeline.right));
            const int a = std::min(x0, x1);
            const int b = std::max(x0, x1);
            const int width = timeline.Width();
            // A plain click has no width and leaves the view unchanged.
            if (a == b || width <= 0 || view_start_ == view_end_) {
                result.handled = false;
                return result;
            }
            // Pixels are converted through the range the axis was drawn with, which can differ
            // from the view. On a timeline from 100 to 500, a drag from 400 back to 200 gives the
            // fractions 0.25 and 0.75.
            const AxisRange drawn = AxisRangeFor(view_start_, view_end_);
            const double from = static_cast<double>(a - timeline.left) / width;
            const double to = static_cast<double>(b - timeline.left) / width;
            view_start_ = InterpolateTime(from, drawn.start, drawn.end);
            view_end_ = InterpolateTime(to, drawn.start, drawn.end);
            drag_state_ = kZoomApplied;
            result.zoom_applied = true;
            // Read before zoomed_ is set, or it would be false every time.
            result.first_zoom = !zoomed_;
            zoomed_ = true;
        } else {
            drag_state_ = kNoDrag;
        }
    }
    // The entry from the press decides, wherever the button is released. Clicking the highlighted
    // entry again clears it.
    if (pressed_legend_) {
        if (pressed_legend_ == selected_)
            selected_.reset();
        else
            selected_ = pressed_legend_;
    }
    return result;
}

}  // namespace ovra
