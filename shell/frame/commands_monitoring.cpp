// CMainFrame: the commands of the remote menus that the frame handles: the
// dashboards, the shift starts, the monitoring list and the graph colours.
// Until the station is started (no launcher) the dashboards stay disabled.
#include "monitoring/shift_start/shift_start_command.h"
#include "shell/dashboard_hosting/dashboard_kind.h"
#include "shell/dashboard_hosting/department_dashboard_kind.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_command_map.h"
#include "shell/frame/frame_station.h"
#include "shell/frame_tick/remote_menus.h"
#include "shell/main_frame.h"
#include "shell/monitoring_dialogs/monitoring_dialog_commands.h"
#include "shell/ovradnc_app.h"
#include "shell/settings/station_settings.h"

namespace ovra {

void CMainFrame::RegisterMonitoringCommands()
{
    for (const DashboardKindInfo& kind : kDashboardKinds) {
        commands_->On(
            kind.command,
            [this, id = kind.command] {
                if (station_ != nullptr)
                    station_->Launcher().OnShowDashboardCommand(id);
            },
            [this, id = kind.command](CommandUiState& state) {
                state.enabled = station_ != nullptr && station_->Launcher().IsCommandEnabled(id);
            });
    }

    // The department dashboard stays outside the rotation: it opens only here.
    static_assert(remote_command::kDepartmentDashboard == kDepartmentDashboardCommand);
    commands_->On(
        remote_command::kDepartmentDashboard,
        [this] {
            if (station_ == nullptr || services_.folders == nullptr || services_.app == nullptr)
                return;
            DashboardSettingsGuard* settings = services_.settings != nullptr ? &services_.settings->dashboard : nullptr;
            ShowDepartmentDashboard(station_->Host(), this,
                                    {services_.folders, &station_->Machines(), settings, this,
                                     &services_.app->GetDashboardDepartments()});
        },
        [this](CommandUiState& state) {
            state.enabled = station_ != nullptr && services_.folders != nullptr && services_.app != nullptr;
        });

    // The dialogs below need the program folder and the settings.
    if (services_.folders == nullptr || services_.settings == nullptr)
        return;
    for (const int id : {remote_command::kCurrentShiftStart, remote_command::kPreviousShiftStart}) {
        commands_->On(id, [this, id] {
            // The first server's shift files; a frame without the application has none.
            const std::filesystem::path folder =
                services_.app != nullptr ? services_.app->MonitoringFolder() : std::filesystem::path();
            RunShiftStartCommand(id, ShiftStartServices{services_.folders, services_.machines}, folder, this);
        });
    }
    const MonitoringDialogServices dialogs{services_.settings, services_.folders, services_.machines};
    commands_->On(remote_command::kCreateDisplayList, [this, dialogs] { RunMonitoringListCommand(dialogs, this); });
    commands_->On(command_id::kGraphColors, [this, dialogs] { RunGraphColorsCommand(dialogs, this); });
}

}  // namespace ovra
