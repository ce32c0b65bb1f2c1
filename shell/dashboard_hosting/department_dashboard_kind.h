#pragma once

#include "monitoring/department_dashboard/mon_disp_department.h"
#include "shell/dashboard_hosting/dashboard_kind.h"

#include <memory>

class QWidget;

namespace ovra {

class DashboardHost;

// "Depa&rtment Dashboard" in the "Monitoring" menu, after "&Shop-floor
// Dashboard". The department dashboard takes no part in the rotation.
inline constexpr int kDepartmentDashboardCommand = 32966;
inline constexpr const char* kDepartmentDashboardMenuText = "Depa&rtment Dashboard";

// The kind of CMonDispDepartment made with the frame's services (each
// outlives the windows). Its `position` is not read.
DashboardKind DepartmentDashboardKind(const DepartmentDashboardServices& services);

// The command's handler: the open department dashboard brought forward, or a
// new one made, initialised and registered with `host` (ShowOrCreateDashboard).
std::shared_ptr<CDashboardWnd> ShowDepartmentDashboard(DashboardHost& host, QWidget* frame,
                                                       const DepartmentDashboardServices& services);

}  // namespace ovra
