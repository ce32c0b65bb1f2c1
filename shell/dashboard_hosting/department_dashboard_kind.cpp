/*
 * Describes the department dashboard as a DashboardKind, so that it goes through the same
 * show-or-create procedure as the rotating ones.
 */
#include "shell/dashboard_hosting/department_dashboard_kind.h"

#include "shell/dashboard_hosting/dashboard_launcher.h"

namespace ovra {

DashboardKind DepartmentDashboardKind(const DepartmentDashboardServices& services)
{
    // The lambda captures its own copy of `services`. Passing this kind to AddKind would take the
    // Detailed slot.
    return DashboardKind::Of<CMonDispDepartment>(RotatingDashboard::Detailed,
                                                 [services] { return std::make_shared<CMonDispDepartment>(services); });
}

std::shared_ptr<CDashboardWnd> ShowDepartmentDashboard(DashboardHost& host, QWidget* frame,
                                                       const DepartmentDashboardServices& services)
{
    return ShowOrCreateDashboard(host, frame, DepartmentDashboardKind(services), CMonDispDepartment::kWindowText);
}

}  // namespace ovra
