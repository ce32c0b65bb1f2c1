#pragma once

#include <memory>

class QApplication;

namespace ovra {

class CalculatorWindows;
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

    // The calculator and reference-table commands of the "&Tools" menu
    // (CalculatorCommands(): 32993 "&RPM" ...): opens the command's window,
    // made on first use without a parent and kept until the application
    // ends, and brings it forward. One handler under both names.
    void OnSolver(int command_id);
    void OnTable(int command_id) { OnSolver(command_id); }
    CalculatorWindows& GetCalculatorWindows() const { return *calculator_windows_; }

    // --- commands of the whole station (shell/ovradnc_app_commands.cpp) ---
    // Help, "&Version" (57664): the About box, modal.
    void OnAppAbout();
    // Tools, "&Calculator" (32937): the desktop's calculator program.
    void OnCalculator();

private:
    std::unique_ptr<QApplication> application_;
    std::unique_ptr<DashboardRegistry> dashboard_registry_;
    std::unique_ptr<CMainFrame> main_frame_;
    // Declared last: its windows go before the frame and the QApplication.
    std::unique_ptr<CalculatorWindows> calculator_windows_;
};

}  // namespace ovra
