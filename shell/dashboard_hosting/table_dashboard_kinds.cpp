#include "shell/dashboard_hosting/table_dashboard_kinds.h"

#include "monitoring/detailed_dashboard/mon_disp_detailed.h"

namespace ovra {

DashboardKind DetailedDashboardKind(const TableDashboardServices& services)
{
    return DashboardKind::Of<CMonDispDetailed>(RotatingDashboard::Detailed,
                                               [services] { return std::make_shared<CMonDispDetailed>(services); });
}

}  // namespace ovra
