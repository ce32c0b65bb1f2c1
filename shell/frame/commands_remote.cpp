// CMainFrame: the remote send/receive command and the remote server settings
// the frame routes to the application.
#include "foundation/app_path_configuration.h"
#include "machines/registry/machine_registry.h"
#include "platform/ui/settings_password.h"
#include "remote/dialogs/remote_machine_list_file.h"
#include "remote/dialogs/remote_transfer_dialog.h"
#include "remote/remote_server_client.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_command_map.h"
#include "shell/frame/frame_station.h"
#include "shell/frame_tick/remote_menus.h"
#include "shell/main_frame.h"
#include "shell/ovradnc_app.h"

namespace ovra {

void CMainFrame::RegisterRemoteCommands()
{
    commands_->On(remote_command::kOvraRemote, [this] { OnMchRemoteUpDown(); });
    if (COVRADNCApp* app = services_.app)
        commands_->On(command_id::kRemoteSettings, [app] { app->OnRemoteSettings(); });
}

void CMainFrame::OnMchRemoteUpDown()
{
    if (!CheckSettingsPassword())
        return;
    InitializeWebsocket();
    COvraRemote::Services services;
    services.machines = services_.machines != nullptr ? services_.machines : &GetMachineRegistry();
    if (services_.folders != nullptr)
        services.machine_list_file = RemoteMchListPath(*services_.folders);
    COvraRemote dialog(std::move(services), this);
    if (station_ != nullptr && station_->Remote() != nullptr)
        dialog.SetCallables(station_->Remote()->TransferCallables());
    // The first opening after a start usually comes before the servers
    // have named their machines.
    connect(this, &CMainFrame::MachineListReceived, &dialog, [&dialog] { dialog.OnMachineListArrived(); });
    dialog.exec();
}

}  // namespace ovra
