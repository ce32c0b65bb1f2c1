// CMainFrame: the commands of the "&File" menu that the frame handles.
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_command_map.h"
#include "shell/main_frame.h"

namespace ovra {

void CMainFrame::RegisterFileCommands()
{
    // Exit runs the whole close sequence, as the window's close button does.
    commands_->On(command_id::kAppExit, [this] { close(); });
}

}  // namespace ovra
