// CMainFrame: the RS-232 commands. Transmit, receive and the terminal come
// with the serial transfer windows.
#include "serial/dialogs/serial_parameters.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_command_map.h"
#include "shell/main_frame.h"

namespace ovra {

void CMainFrame::RegisterSerialCommands()
{
    // "&RS232 parameters..." asks for the settings password itself.
    commands_->On(command_id::kRs232Parameters, [this] { RunSerialParametersCommand(this); });
}

}  // namespace ovra
