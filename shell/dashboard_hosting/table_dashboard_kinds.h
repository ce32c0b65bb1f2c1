#pragma once

#include "monitoring/shift_dashboards/shift_dashboard_wnd.h"
#include "monitoring/table_dashboard/table_dashboard_wnd.h"
#include "shell/dashboard_hosting/dashboard_kind.h"

namespace ovra {

// The kinds of the table dashboards this build has, made with the frame's
// services (each outlives the windows).
DashboardKind DetailedDashboardKind(const TableDashboardServices& services);
DashboardKind DetailedGraphDashboardKind(const ShiftDashboardServices& services);
DashboardKind DetailedTimelineDashboardKind(const ShiftDashboardServices& services);

}  // namespace ovra
