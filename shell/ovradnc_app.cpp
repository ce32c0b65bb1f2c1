#include "shell/ovradnc_app.h"

#include "editor/calculators/calculator_windows.h"
#include "editor/host/editor_host.h"
#include "editor/frame/child_frame.h"
#include "editor/frame/editor_document_template.h"
#include "foundation/app_path_configuration.h"
#include "foundation/session_state.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/dashboards/dashboard_registry.h"
#include "remote/http_client_manager.h"
#include "remote/remote_server_client.h"
#include "remote/server_online_flags.h"
#include "serial/serial_connection_manager.h"
#include "shell/application_title.h"
#include "shell/editor_documents.h"
#include "shell/main_frame.h"
#include "shell/settings/station_settings.h"
#include "shell/startup/hand_over_listener.h"
#include "shell/startup/pending_open_set.h"
#include "shell/startup/recent_file_list.h"
#include "shell/startup/single_instance.h"

#include <QApplication>
#include <QPrinter>
#include <QTimer>

namespace ovra {

COVRADNCApp::COVRADNCApp(int& argc, char** argv) : COVRADNCApp(argc, argv, Services{}) {}

COVRADNCApp::COVRADNCApp(int& argc, char** argv, Services services) : services_(std::move(services))
{
    if (QCoreApplication::instance() == nullptr)
        application_ = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
    // What is left once Qt has taken its own options out.
    for (int i = 1; i < argc; ++i)
        arguments_.emplace_back(argv[i]);

    if (services_.folders == nullptr)
        services_.folders = AppPathConfiguration::Instance();
    if (services_.registry == nullptr)
        services_.registry = &GetMachineRegistry();
    if (services_.session == nullptr)
        services_.session = &SessionState::Instance();
    if (services_.instance_name.empty())
        services_.instance_name = ModuleFilePath().stem().string();
    if (services_.instance_name.empty())
        services_.instance_name = "ovradnclt";

    settings_ = std::make_unique<StationSettings>(*services_.folders, *services_.registry, services_.logger);
    dashboard_registry_ = std::make_unique<DashboardRegistry>();
    settings_->SetRelayoutRequest([registry = dashboard_registry_.get()] { registry->RequestRelayout(); });

    pending_open_ = std::make_unique<PendingOpenSet>();
    idle_timer_ = std::make_unique<QTimer>();
    idle_timer_->setSingleShot(true);
    idle_timer_->setInterval(0);
    QObject::connect(idle_timer_.get(), &QTimer::timeout, idle_timer_.get(), [this] { OnIdle(); });
    pending_open_->SetAddedHook([this] { idle_timer_->start(); });

    recent_files_ = std::make_unique<RecentFileList>(nullptr);  // the profile's list from start-up on
    document_template_ = std::make_unique<EditorDocumentTemplate>();
    editor_host_ = std::make_unique<AppEditorHost>(*this);
    editor_host_installed_ = std::make_unique<ScopedEditorHost>(editor_host_.get());
    calculator_windows_ = std::make_unique<CalculatorWindows>();
}

// Shut-down. The remote client stops first: once Stop returns no reply
// reaches a window. Then both worker threads end: the managers are stopped
// and their last owner here lets go, which joins each thread (a copy a caller
// still holds would delay the join until it lets go). The client goes only
// after the network thread, whose handlers it serves, and the frame after
// both, since the road may ask it to close until the network thread is
// joined.
COVRADNCApp::~COVRADNCApp()
{
    hand_over_listener_.reset();
    idle_timer_->stop();
    if (remote_client_ != nullptr)
        remote_client_->Stop();
    if (http_manager_ != nullptr) {
        http_manager_->Stop();
        http_manager_.reset();
    }
    if (serial_manager_ != nullptr) {
        serial_manager_->Stop();
        serial_manager_.reset();
    }
    remote_client_.reset();
    calculator_windows_.reset();
    main_frame_.reset();  // with it the editor's frames and their documents
    editor_host_installed_.reset();
    editor_host_.reset();
    document_template_.reset();
    single_instance_.reset();  // the lock goes last: a start meanwhile finds no listener and ends
}

void COVRADNCApp::OnSolver(int command_id)
{
    calculator_windows_->Open(command_id);
}

QPrinter& COVRADNCApp::Printer()
{
    if (printer_ == nullptr)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

int COVRADNCApp::Run()
{
    if (!InitInstance())
        return second_start_ ? 0 : 1;
    return QApplication::exec();
}

void COVRADNCApp::OnIdle()
{
    for (const std::string& name : pending_open_->TakeAll()) {
        if (const std::optional<std::filesystem::path> path = OpenablePendingPath(name))
            OpenEditorDocument(*path, 0);
    }
}

DocumentPosition COVRADNCApp::FirstDocumentPosition() const
{
    return document_template_->GetFirstDocPosition();
}

TextEditDocument* COVRADNCApp::GetNextDocument(DocumentPosition& position) const
{
    return document_template_->GetNextDoc(position);
}

std::size_t COVRADNCApp::CountOpenDocuments() const
{
    return document_template_->CountDocuments();
}

TextEditView* COVRADNCApp::GetEditView(const TextEditDocument& document) const
{
    return document_template_->GetEditView(document);
}

TextEditPlot* COVRADNCApp::GetPlotView(const TextEditDocument& document) const
{
    return document_template_->GetPlotView(document);
}

bool COVRADNCApp::IsTakingHandOvers() const
{
    return hand_over_listener_ != nullptr && hand_over_listener_->IsListening();
}

}  // namespace ovra
