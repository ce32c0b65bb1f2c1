/*
 * Ties CMonDispGraph to its place in the rotation; the lambda copies `services`, so it can outlive
 * the call.
 */
#include "shell/dashboard_hosting/shop_floor_dashboard_kind.h"

namespace ovra {

DashboardKind ShopFloorDashboardKind(const ShopFloorDashboardServices& services)
{
    return DashboardKind::Of<CMonDispGraph>(RotatingDashboard::ShopFloor,
                                            [services] { return std::make_shared<CMonDispGraph>(services); });
}

}  // namespace ovra
