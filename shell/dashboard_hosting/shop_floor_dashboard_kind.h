#pragma once

#include "monitoring/shop_floor_dashboard/mon_disp_graph.h"
#include "shell/dashboard_hosting/dashboard_kind.h"

namespace ovra {

// The Shop-floor Dashboard (command 32965, fifth in the rotation), made with
// the frame's services (each outlives the windows).
DashboardKind ShopFloorDashboardKind(const ShopFloorDashboardServices& services);

}  // namespace ovra
