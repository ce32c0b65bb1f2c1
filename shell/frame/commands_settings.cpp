// CMainFrame: the "&Settings" commands of the application object that the
// frame routes: the four fonts, the other options and the two colour sets.
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_command_map.h"
#include "shell/main_frame.h"
#include "shell/ovradnc_app.h"

namespace ovra {

void CMainFrame::RegisterSettingsCommands()
{
    COVRADNCApp* app = services_.app;
    if (app == nullptr)
        return;
    for (const int command : {command_id::kEditorFont, command_id::kPrinterFont, command_id::kRs232Font,
                              command_id::kDashboardFont})
        commands_->On(command, [app, command] { app->OnChooseFont(command); });
    commands_->On(command_id::kOtherOptions, [app] { app->OnOtherOptions(); });
    commands_->On(command_id::kEditorColors, [app] { app->OnEditorColors(); });
    commands_->On(command_id::kBackplotColors, [app] { app->OnBackplotColors(); });
}

}  // namespace ovra
