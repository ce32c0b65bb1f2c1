#pragma once

#include "foundation/time_ticks.h"
#include "platform/core/drawing/rect.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace ovra {

// What the shift graph's mouse and view commands do to its view, apart from
// the window: the shown time range, the zoom drag, the highlighted legend
// entry. The window passes the rectangles of its last layout and acts on
// what the calls return (repaint, menu items).
class DetailedGraphInteraction {
public:
    enum DragState : std::int32_t {
        kNoDrag = 0,
        kPressed = 1,   // the button went down inside the plot
        kDragging = 2,  // a zoom range is being drawn
        kZoomApplied = 3,
    };

    // What a release did.
    struct Release {
        bool handled = true;  // false: the release stopped early, nothing to repaint
        bool zoom_applied = false;
        bool first_zoom = false;  // the view was not zoomed before: "&Undo zoom" joins the menu
    };

    // Drag state 0, the whole shift in view ([first, last rounded up to
    // 5 min]), not zoomed.
    void ResetView(Ticks first_time, Ticks last_time);
    // The whole shift in view, drag and zoom flags as they are.
    void ShowWholeShift(Ticks first_time, Ticks last_time);
    // "&Undo zoom": the whole shift, no drag, no zoom, no highlight.
    void UndoZoom(Ticks first_time, Ticks last_time);

    // A left-button press: a drag starts inside the plot (its left and right
    // edges included). While refreshing, only the drag ends.
    void Press(Point point, const Rect& plot, std::optional<std::string> legend_entry);
    // A move with the left button held: true when the drag changed (repaint).
    bool DragTo(Point point, const Rect& plot);
    // The left button's release. A drag released strictly inside the plot
    // over a span of the timeline zooms into that span: the pixels map
    // through the axis range the timeline was drawn over (the view widened to
    // whole steps), so the new view is the dragged one. Then a press on a
    // legend entry highlights it, or clears the highlight it already holds.
    Release ReleaseAt(Point point, const Rect& plot, const Rect& timeline);

    void SetRefreshing(bool on) { refreshing_ = on; }
    bool Refreshing() const { return refreshing_; }

    std::int32_t DragState() const { return drag_state_; }
    Point DragStart() const { return drag_start_; }
    Point DragCurrent() const { return drag_current_; }
    Ticks ViewStart() const { return view_start_; }
    Ticks ViewEnd() const { return view_end_; }
    bool Zoomed() const { return zoomed_; }
    const std::optional<std::string>& SelectedState() const { return selected_; }
    const std::optional<std::string>& PressedLegendState() const { return pressed_legend_; }

private:
    bool refreshing_ = false;
    bool zoomed_ = false;
    std::int32_t drag_state_ = kNoDrag;
    Point drag_start_;
    Point drag_current_;
    Ticks view_start_ = std::numeric_limits<Ticks>::max();
    Ticks view_end_ = 0;
    std::optional<std::string> selected_;        // the highlighted legend entry (UTF-8)
    std::optional<std::string> pressed_legend_;  // the entry under the last press
};

// The end of the whole-shift view: the last time rounded up to 5 minutes.
Ticks WholeShiftEnd(Ticks last_time);

}  // namespace ovra
