#include "shell/ovradnc_app.h"

#include "activity/updates/runtime_sync.h"
#include "monitoring/dashboards/dashboard_registry.h"
#include "shell/application_title.h"
#include "shell/main_frame.h"

#include <QApplication>

namespace ovra {

COVRADNCApp::COVRADNCApp(int& argc, char** argv)
    : application_(std::make_unique<QApplication>(argc, argv)),
      dashboard_registry_(std::make_unique<DashboardRegistry>())
{
    QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
}

// The frame goes before the QApplication that its widgets need.
COVRADNCApp::~COVRADNCApp()
{
    main_frame_.reset();
}

bool COVRADNCApp::InitInstance()
{
    // Before any configuration is stored in the registry.
    InstallRuntimeSync();
    main_frame_ = std::make_unique<CMainFrame>();
    main_frame_->show();
    return true;
}

int COVRADNCApp::Run()
{
    if (!InitInstance())
        return 1;
    return QApplication::exec();
}

}  // namespace ovra
