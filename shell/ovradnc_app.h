#pragma once

#include <memory>

class QApplication;

namespace ovra {

class CMainFrame;
class DashboardRegistry;

// The application object. It owns the QApplication and the main frame.
// main() keeps it as a local variable, so it is destroyed (stopping the
// connection managers and joining their threads) before the process-wide
// function-local objects (registry, logger, folders) that those threads use.
class COVRADNCApp {
public:
    COVRADNCApp(int& argc, char** argv);
    ~COVRADNCApp();
    COVRADNCApp(const COVRADNCApp&) = delete;
    COVRADNCApp& operator=(const COVRADNCApp&) = delete;

    // Creates and shows the main frame; false when it could not be made.
    bool InitInstance();

    // InitInstance, then the event loop; returns the process exit code.
    int Run();

    CMainFrame* MainFrame() const { return main_frame_.get(); }
    // The live dashboards: made with the application, gone after the frame.
    DashboardRegistry& GetDashboardRegistry() const { return *dashboard_registry_; }

private:
    std::unique_ptr<QApplication> application_;
    std::unique_ptr<DashboardRegistry> dashboard_registry_;
    std::unique_ptr<CMainFrame> main_frame_;
};

}  // namespace ovra
