#pragma once

#include "monitoring/timeline_dashboard/mon_disp_timeline.h"
#include "shell/dashboard_hosting/dashboard_kind.h"

namespace ovra {

// The Timeline Dashboard (command 32950, fourth in the rotation), made with
// the frame's services (each outlives the windows).
DashboardKind TimelineDashboardKind(const TimelineDashboardServices& services);

}  // namespace ovra
