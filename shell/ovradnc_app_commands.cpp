// The station-wide commands of COVRADNCApp that need nothing of its start-up.
#include "shell/ovradnc_app.h"

#include "machines/log/logger.h"
#include "shell/commands/desktop_calculator.h"
#include "shell/dialogs/about_dialog.h"
#include "shell/main_frame.h"

namespace ovra {

void COVRADNCApp::OnAppAbout()
{
    CAbout about(MainFrame());
    about.exec();
}

void COVRADNCApp::OnCalculator()
{
    StartDesktopCalculator(*GetLogger());
}

}  // namespace ovra
