#include "shell/ovradnc_app.h"

#include "activity/updates/runtime_sync.h"
#include "editor/calculators/calculator_windows.h"
#include "monitoring/dashboards/dashboard_registry.h"
#include "shell/application_title.h"
#include "shell/main_frame.h"
#include "shell/password/password_dialog.h"

#include <QApplication>

namespace ovra {

COVRADNCApp::COVRADNCApp(int& argc, char** argv)
    : application_(std::make_unique<QApplication>(argc, argv)),
      dashboard_registry_(std::make_unique<DashboardRegistry>()),
      calculator_windows_(std::make_unique<CalculatorWindows>())
{
    QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
}

// The windows go before the QApplication that they need.
COVRADNCApp::~COVRADNCApp()
{
    calculator_windows_.reset();
    main_frame_.reset();
}

bool COVRADNCApp::InitInstance()
{
    // Before any configuration is stored in the registry.
    InstallRuntimeSync();
    // Before any command can ask for the settings password.
    InstallStationSettingsPasswordCheck();
    main_frame_ = std::make_unique<CMainFrame>();
    main_frame_->show();
    return true;
}

void COVRADNCApp::OnSolver(int command_id)
{
    calculator_windows_->Open(command_id);
}

int COVRADNCApp::Run()
{
    if (!InitInstance())
        return 1;
    return QApplication::exec();
}

}  // namespace ovra
