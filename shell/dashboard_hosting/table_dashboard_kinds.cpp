/*
 * Describes three table dashboards, each as a window class, its RotatingDashboard value and a
 * lambda that makes the window. No window exists until that lambda is run.
 */
#include "shell/dashboard_hosting/table_dashboard_kinds.h"

#include "monitoring/detailed_dashboard/mon_disp_detailed.h"
#include "monitoring/shift_dashboards/mon_disp_detailed_graph.h"
#include "monitoring/shift_dashboards/mon_disp_detailed_timeline.h"

namespace ovra {

DashboardKind DetailedDashboardKind(const TableDashboardServices& services)
{
    // `services` is captured by value here and in the two functions below: a captured reference
    // would dangle once the caller's object is gone.
    return DashboardKind::Of<CMonDispDetailed>(RotatingDashboard::Detailed,
                                               [services] { return std::make_shared<CMonDispDetailed>(services); });
}

DashboardKind DetailedGraphDashboardKind(const ShiftDashboardServices& services)
{
    return DashboardKind::Of<CMonDispDetailedGraph>(
        RotatingDashboard::DetailedGraph, [services] { return std::make_shared<CMonDispDetailedGraph>(services); });
}

DashboardKind DetailedTimelineDashboardKind(const ShiftDashboardServices& services)
{
    return DashboardKind::Of<CMonDispDetailedTimeline>(
        RotatingDashboard::DetailedTimeline, [services] { return std::make_shared<CMonDispDetailedTimeline>(services); });
}

}  // namespace ovra
