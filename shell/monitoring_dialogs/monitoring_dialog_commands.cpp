/*
 * Runs two modal dialogs on copies of the station's settings. The list command merges the edited
 * fields back after OK, while the colour command discards its copies when the dialog closes.
 */
#include "shell/monitoring_dialogs/monitoring_dialog_commands.h"

#include "foundation/app_path_configuration.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "shell/monitoring_dialogs/graph_colors_dialog.h"
#include "shell/monitoring_dialogs/mon_list_dialog.h"
#include "shell/settings/station_settings.h"

namespace ovra {

void RunMonitoringListCommand(const MonitoringDialogServices& services, QWidget* parent)
{
    CMonList dialog(parent, MonListServices{services.machines, services.folders->GetSetupFolder()});
    dialog.m_Settings = services.settings->dashboard.Get();
    dialog.m_Rotation = services.settings->dashboard_rotation;
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The dialog's settings copy may be out of date in its other fields by now, so just the seven
    // flags are lifted out of it and laid over the current settings.
    const MonListFlags flags = MonListFlags::From(dialog.m_Settings);
    services.settings->dashboard.Update([&](DashboardSettings& settings) { flags.ApplyTo(settings); });
    // The frame's rotation went on while the dialog was open: its position
    // and last switch are newer than the dialog's copy.
    services.settings->dashboard_rotation.display_times = dialog.m_Rotation.display_times;
}

void RunGraphColorsCommand(const MonitoringDialogServices& services, QWidget* parent)
{
    CGraphColors dialog(parent);
    dialog.m_GraphColors = services.settings->graph_colors;
    {
        MachineEntry& first = services.machines->GetMachine(MachineSpecifier(0, 0, 0));
        // The inner block ends the lock before exec, which does not return until the window is
        // closed.
        LockedMachine locked(first);
        dialog.m_States = locked.Configuration().monitoring.states;
    }
    dialog.exec();
}

}  // namespace ovra
