// COVRADNCApp: the remote server settings command and the remote road it
// starts again on the new list.
#include "foundation/app_path_configuration.h"
#include "foundation/session_state.h"
#include "machines/config/server_folders.h"
#include "platform/ui/settings_password.h"
#include "remote/dialogs/remote_server_list_dialog.h"
#include "remote/http_client_manager.h"
#include "remote/remote_server_client.h"
#include "remote/server_base_url.h"
#include "remote/server_requests.h"
#include "shell/main_frame.h"
#include "shell/ovradnc_app.h"
#include "shell/settings/station_settings.h"


namespace ovra {

void COVRADNCApp::OnRemoteSettings()
{
    if (!CheckSettingsPassword())
        return;
    COvraConf dialog(MainFrame());
    const std::vector<RemoteServerEntry> previous = Folders().GetServers();
    dialog.SetRemoteList(previous);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Folders().SetServers(dialog.TakeRemoteList());
    Settings().SaveRemoteSettings();
    if (Folders().GetServers() != previous)
        RestartRemoteClient(previous);
}

void COVRADNCApp::RestartRemoteClient(const std::vector<RemoteServerEntry>& previous)
{
    const std::vector<RemoteServerEntry> servers = Folders().GetServers();
    const auto changed = [&](std::size_t index) {
        return index >= servers.size() || index >= previous.size() || servers[index] != previous[index];
    };

    main_frame_->CloseServerWindows();
    main_frame_->StartStation(nullptr);
    if (remote_client_ != nullptr)
        remote_client_->Stop();

    // A token belongs to the server that issued it: one that is gone or
    // changed is logged out of at its old address, and its index starts
    // without one.
    SessionState& session = *services_.session;
    std::vector<ServerRequest> logouts;
    for (std::size_t index = 0; index < previous.size(); ++index) {
        if (!changed(index))
            continue;
        const std::string token = session.GetServerToken(index);
        if (token.empty())
            continue;
        session.SetServerToken(index, std::string());
        ServerRequest logout = LogoutRequest(MakeServerBaseUrl(previous[index]), token);
        if (logout.Sendable())
            logouts.push_back(std::move(logout));
    }

    // The old network thread and reply workers are joined here, so that no
    // handler of the old road runs once its online flags are gone.
    if (http_manager_ != nullptr) {
        http_manager_->Stop();
        http_manager_.reset();
    }
    remote_client_.reset();

    // A changed server's machines and colours come from its own folder.
    for (std::size_t index = 0; index < servers.size(); ++index) {
        if (changed(index))
            settings_->LoadServerFiles(index);
    }
    if (changed(0))
        monitoring_folder_ = ServerMonitoringFolder(Folders(), 0);

    StartRemoteClient();
    // Nobody waits for these replies: the station no longer talks to those servers.
    for (const ServerRequest& logout : logouts) {
        http_manager_->Request(logout.verb, logout.url, std::nullopt,
                               HttpResponseHandler([](boost::urls::url, std::string, boost::system::error_code) {}));
    }
}

}  // namespace ovra
