// COVRADNCApp: the remote server settings command.
#include "foundation/app_path_configuration.h"
#include "platform/ui/settings_password.h"
#include "remote/dialogs/remote_server_list_dialog.h"
#include "shell/main_frame.h"
#include "shell/ovradnc_app.h"
#include "shell/settings/station_settings.h"

namespace ovra {

void COVRADNCApp::OnRemoteSettings()
{
    if (!CheckSettingsPassword())
        return;
    COvraConf dialog(MainFrame());
    dialog.SetRemoteList(Folders().GetServers());
    if (dialog.exec() != QDialog::Accepted)
        return;
    Settings().SaveRemoteSettings(dialog.TakeRemoteList());
}

}  // namespace ovra
