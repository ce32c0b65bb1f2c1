// COVRADNCApp::InitInstance: the start-up sequence, one step after another.

#include "shell/ovradnc_app.h"

#include "activity/updates/runtime_sync.h"
#include "editor/frame/editor_document_template.h"
#include "foundation/app_path_configuration.h"
#include "machines/config/server_folders.h"
#include "machines/log/logger.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_message.h"
#include "remote/http_client_manager.h"
#include "remote/remote_server_client.h"
#include "remote/server_base_url.h"
#include "remote/server_online_flags.h"
#include "serial/serial_connection_manager.h"
#include "serial/serial_setup_file.h"
#include "shell/editor_documents.h"
#include "shell/frame_messages.h"
#include "shell/main_frame.h"
#include "shell/password/password_dialog.h"
#include "shell/settings/station_settings.h"
#include "shell/startup/command_line.h"
#include "shell/startup/hand_over_client.h"
#include "shell/startup/hand_over_listener.h"
#include "shell/startup/pending_open_set.h"
#include "shell/startup/recent_file_list.h"
#include "shell/startup/single_instance.h"

#include <QApplication>

#include <system_error>

namespace ovra {

bool COVRADNCApp::InitInstance()
{
    // Before any configuration is stored in the registry.
    InstallRuntimeSync();
    // Before any command can ask for the settings password.
    InstallStationSettingsPasswordCheck();

    // Steps 1 to 4 start sockets, OLE and the common controls and mend the
    // help file's name: nothing here needs starting, and nothing can fail.

    // 5. Every start, first or second, appends its arguments to "COMMAND.TXT".
    // File names become absolute here, while the working folder is still the
    // one the user started from.
    std::error_code ignored;
    const std::vector<std::string> arguments = StartArguments(arguments_, std::filesystem::current_path(ignored));
    AppendCommandFile(Folders().GetCommandFilePath(), arguments);

    // 6. The single-instance test: a later start hands over and ends.
    single_instance_ =
        std::make_unique<SingleInstance>(Folders().GetBasePath(), services_.instance_name, services_.runtime_folder);
    if (single_instance_->Acquire() == InstanceRole::Second) {
        HandOverToFirstInstance(arguments);
        second_start_ = true;
        return false;
    }

    // A program folder without its data folders would lose every setting,
    // placement and log of the run without a word: said here, once.
    if (const std::string& error = Folders().FolderError(); !error.empty()) {
        const std::shared_ptr<ILogger> logger = services_.logger ? services_.logger : GetLogger();
        logger->LogError(error, "Program folder");
        ShowMessageBox(QString::fromStdString(
                           error + "\n\nSettings, window positions and logs of this run will not be saved."),
                       MessageButtons::Ok, MessageIcon::Warning);
    }

    // 7. A hand-over file left from an earlier run is not ours to open.
    std::filesystem::remove(Folders().GetDropInFilePath(), ignored);

    // 8. The settings files, then the serial setups.
    settings_->SetDefaultSettings();
    settings_->LoadSettingsFiles();
    LoadSerialSetups(Folders().GetSetupFolder());

    // 9. The first server's shift files.
    monitoring_folder_ = ServerMonitoringFolder(Folders(), 0);

    // 10. The profile is opened only here, so that an application object that
    // never starts never reads it. It lies with the station's other settings,
    // and so do Qt's own (the file dialogs' history), unless a test brought
    // a profile of its own.
    if (!services_.profile)
        KeepToolkitSettingsIn(Folders().GetSetupFolder());
    recent_files_ = std::make_unique<RecentFileList>(services_.profile ? services_.profile
                                                                       : StationProfile(Folders().GetSetupFolder()));
    recent_files_->Load();

    // 11. The editor's document template exists with the application; its
    // child frames go into the main frame's MDI area (12).
    // 12, 13.
    if (!CreateMainFrame())
        return false;

    // 14.
    if (settings_->StartMinimized != 0)
        main_frame_->showMinimized();

    // 15. A file named on the command line takes the road of a handed-over one.
    if (const std::optional<std::string> file = FirstFileArgument(arguments)) {
        WriteDropInFile(Folders().GetDropInFilePath(), *file);
        WindowMessage message(kMsgOpenDroppedFiles, 0, 0);
        QCoreApplication::sendEvent(main_frame_.get(), &message);
    }

    // 16, 17. The servers' base URLs, their online flags, the network thread
    // and the remote client.
    StartRemoteClient();

    // 18. The serial thread.
    serial_manager_ = std::make_shared<SerialConnectionManager>();
    serial_manager_->Start();
    return true;
}

bool COVRADNCApp::HandOverToFirstInstance(const std::vector<std::string>& arguments)
{
    HandOverClient client(services_.hand_over_wait);
    // The first instance listens only once its frame is up; before that, and
    // when it cannot listen at all, nothing is handed over.
    if (!client.Connect(single_instance_->SocketPath()))
        return false;
    if (const std::optional<std::string> file = FirstFileArgument(arguments)) {
        // A drop-in file that cannot be written still gets its message.
        WriteDropInFile(Folders().GetDropInFilePath(), *file);
        return client.Send(kMsgOpenDroppedFiles);
    }
    return true;  // the connection alone brings the first instance's frame up
}

bool COVRADNCApp::CreateMainFrame()
{
    CMainFrame::Services frame;
    frame.app = this;
    frame.settings = settings_.get();
    frame.folders = services_.folders.get();
    frame.machines = services_.registry;
    frame.dashboards = dashboard_registry_.get();
    main_frame_ = std::make_unique<CMainFrame>(frame);
    if (!main_frame_->IsCreated())
        return false;
    document_template_->SetMdiArea(main_frame_->MdiArea());
    document_template_->SetFrameCloseHook([this] { EndCompare(); });
    main_frame_->LoadWindowPlacement();
    // Files changed by another program are asked about when the station comes back.
    main_frame_->SetActivateHandler([this] { CheckChangedDocuments(*this); });
    main_frame_->SetPendingOpenSet(pending_open_.get(), Folders().GetDropInFilePath());
    main_frame_->setAcceptDrops(true);
    std::error_code ignored;
    std::filesystem::current_path(settings_->EditorDefaultFolder, ignored);
    main_frame_->show();
    // Later starts find this instance from here on.
    TakeHandOvers();
    return true;
}

void COVRADNCApp::TakeHandOvers()
{
    if (single_instance_->Role() != InstanceRole::First)
        return;
    HandOverListener::Handlers handlers;
    handlers.raise = [this] { RaiseMainFrame(); };
    handlers.message = [this](unsigned message) {
        if (message == kMsgOpenDroppedFiles) {
            // The later start waits until the names are taken.
            WindowMessage event(message, 0, 0);
            QCoreApplication::sendEvent(main_frame_.get(), &event);
        } else {
            PostWindowMessage(main_frame_.get(), message);
        }
    };
    hand_over_listener_ = std::make_unique<HandOverListener>(std::move(handlers));
    hand_over_listener_->Listen(single_instance_->SocketPath());
}

void COVRADNCApp::RaiseMainFrame()
{
    main_frame_->setWindowState(main_frame_->windowState() & ~Qt::WindowMinimized);
    main_frame_->show();
    main_frame_->raise();
    main_frame_->activateWindow();
    if (QWidget* dialog = QApplication::activeModalWidget()) {
        dialog->raise();
        dialog->activateWindow();
    }
}

void COVRADNCApp::StartRemoteClient()
{
    std::vector<boost::urls::url> urls;
    for (const RemoteServerEntry& server : Folders().GetServers())
        urls.push_back(MakeServerBaseUrl(server));
    online_flags_ = std::make_unique<ServerOnlineFlags>(urls.size());
    http_manager_ = services_.make_http_manager ? services_.make_http_manager() : std::make_shared<HttpClientManager>();
    http_manager_->Start(std::move(urls));

    RemoteServerClient::Services remote;
    remote.manager = http_manager_.get();
    remote.session = services_.session;
    remote.online_flags = online_flags_.get();
    remote.ui = main_frame_.get();  // the frame outlives the network thread
    remote.registry = services_.registry;
    remote.departments = &settings_->departments;
    remote.dashboard_settings = &settings_->dashboard;
    remote.logger = services_.logger;
    remote_client_ = RemoteServerClient::Create(std::move(remote));
    // The dashboards and the tick start with the client they talk to.
    main_frame_->StartStation(remote_client_);
}

}  // namespace ovra
