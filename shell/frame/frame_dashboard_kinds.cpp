// The dashboard kinds the frame's launcher shows: one line a kind, made with
// the frame as the receiver of the dashboards' clicks.
#include "monitoring/table_dashboard/table_dashboard_wnd.h"
#include "shell/dashboard_hosting/shop_floor_dashboard_kind.h"
#include "shell/dashboard_hosting/table_dashboard_kinds.h"
#include "shell/dashboard_hosting/timeline_dashboard_kind.h"
#include "shell/frame/frame_station.h"
#include "shell/main_frame.h"
#include "shell/settings/station_settings.h"

namespace ovra {

void AddFrameDashboardKinds(CMainFrame& frame, FrameStation& station)
{
    const CMainFrame::Services& services = frame.FrameServices();
    // A table dashboard reads "_TMP" and "_SETUP": without folders it has nothing to show.
    if (services.folders == nullptr)
        return;
    DashboardSettingsGuard* settings = services.settings != nullptr ? &services.settings->dashboard : nullptr;
    TableDashboardServices table{services.folders, &station.Machines(), settings, &frame};
    station.Launcher().AddKind(DetailedDashboardKind(table));
    const ShiftDashboardServices shifts{table, services.settings != nullptr ? &services.settings->departments : nullptr,
                                        services.settings != nullptr ? &services.settings->graph_colors : nullptr};
    station.Launcher().AddKind(DetailedGraphDashboardKind(shifts));
    station.Launcher().AddKind(DetailedTimelineDashboardKind(shifts));
    station.Launcher().AddKind(TimelineDashboardKind({services.folders, &station.Machines(), settings}));
    const GraphColorSettings* colors = services.settings != nullptr ? &services.settings->graph_colors : nullptr;
    station.Launcher().AddKind(ShopFloorDashboardKind({services.folders, &station.Machines(), settings, colors, &frame}));
}

}  // namespace ovra
