#pragma once

#include "monitoring/dashboards/dashboard.h"
#include "monitoring/dashboards/dashboard_event.h"

namespace ovra {

// What one ProcessEvents pass of a dashboard window has to do after the drain.
struct DashboardWork {
    bool repaint = false;   // an event named a machine the window shows
    bool restart = false;   // a reset was queued: start the accumulated view again
    bool relayout = false;  // the fonts changed: recompute the layout, then repaint
};

// Does a dashboard keep a view that builds up over time (a timeline), which a
// reset request makes it start again?
enum class AccumulatedView { kNo, kYes };

// Whether `shows` sees every changed machine, or only those until one of
// them made the repaint due (a window that loads each changed machine's
// data needs every one).
enum class EventVisits { kUntilRepaint, kEvery };

// The part of CDashboardWnd::ProcessEvents that every dashboard shares, in
// its order: drain every queued event (one lock per event, `shows` called
// with no lock held), then the reset queue, then the relayout flag. Two
// events for one machine still make one repaint; an event of another kind, or
// naming group 16+ or channel 8+, never does. `shows(const MachineSpecifier&)`
// tells whether the window shows that machine.
template <class Shows>
DashboardWork DrainDashboard(Dashboard& dashboard, Shows&& shows, AccumulatedView view = AccumulatedView::kNo,
                             EventVisits visits = EventVisits::kUntilRepaint)
{
    DashboardWork work;
    while (const auto event = dashboard.TakeEvent()) {
        if (work.repaint && visits == EventVisits::kUntilRepaint) {
            continue;  // one repaint already due: the rest only leave the queue
        }
        if (const auto machine = ChangedMachine(*event); machine && shows(*machine)) {
            work.repaint = true;
        }
    }
    if (view == AccumulatedView::kYes && dashboard.TakeReset()) {
        work.restart = true;
    }
    dashboard.ClearResets();
    work.relayout = dashboard.TakeRelayout();
    return work;
}

}  // namespace ovra
