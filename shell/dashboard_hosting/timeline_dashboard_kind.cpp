/*
 * Ties CMonDispTimeLine to its place in the rotation; the lambda copies `services`, so it can
 * outlive the call.
 */
#include "shell/dashboard_hosting/timeline_dashboard_kind.h"

namespace ovra {

DashboardKind TimelineDashboardKind(const TimelineDashboardServices& services)
{
    return DashboardKind::Of<CMonDispTimeLine>(RotatingDashboard::Timeline,
                                               [services] { return std::make_shared<CMonDispTimeLine>(services); });
}

}  // namespace ovra
