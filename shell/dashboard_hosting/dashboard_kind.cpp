/*
 * Indexes the table without a check, so its rows must stay in enum order.
 */
#include "shell/dashboard_hosting/dashboard_kind.h"

namespace ovra {

const DashboardKindInfo& DashboardKindAt(RotatingDashboard position)
{
    return kDashboardKinds[static_cast<std::size_t>(position)];
}

}  // namespace ovra
