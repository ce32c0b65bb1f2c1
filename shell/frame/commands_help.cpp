// CMainFrame: the "&Help" commands.
#include "platform/ui/desktop_services.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_command_map.h"
#include "shell/main_frame.h"
#include "shell/ovradnc_app.h"

namespace ovra {

void CMainFrame::OnHelpCommand()
{
    // Every help command opens the help file at its start.
    OpenHelpFile(this);
}

void CMainFrame::RegisterHelpCommands()
{
    for (const int command : {command_id::kHelpIndex, command_id::kHelp, command_id::kContextHelp,
                              command_id::kHelpDefault})
        commands_->On(command, [this] { OnHelpCommand(); });
    if (COVRADNCApp* app = services_.app)
        commands_->On(command_id::kAppAbout, [app] { app->OnAppAbout(); });
}

}  // namespace ovra
