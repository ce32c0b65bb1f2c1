// CMainFrame: the RS-232 commands.
#include "platform/ui/window_message.h"
#include "serial/dialogs/rs232_tick.h"
#include "serial/dialogs/serial_parameters.h"
#include "serial/dialogs/serial_window.h"
#include "serial/dialogs/tx_repos_window.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_command_map.h"
#include "shell/frame/frame_serial_link.h"
#include "shell/frame_tick/remote_menus.h"
#include "shell/main_frame.h"

namespace ovra {

void CMainFrame::RegisterSerialCommands()
{
    // "&RS232 parameters..." asks for the settings password itself.
    commands_->On(command_id::kRs232Parameters, [this] { RunSerialParametersCommand(this); });

    // The serial windows' 10 ms tick is on from the frame's creation to its
    // close, and ticks while a serial window is open.
    serial_link_ = std::make_unique<FrameSerialLink>(*this, GetSerialWindowTable());
    serial_link_->Tick().StartTimer();
    commands_->On(command_id::kTransmit, [this] { serial_link_->OnTransmit(false); });
    commands_->On(remote_command::kTransmit, [this] { serial_link_->OnTransmit(true); });
    commands_->On(command_id::kReceive, [this] { serial_link_->OnReceive(false); });
    commands_->On(remote_command::kReceive, [this] { serial_link_->OnReceive(true); });
    commands_->On(command_id::kTerminalMode, [this] { serial_link_->OnTerminalMode(); });
    commands_->On(command_id::kTransmitRepos, [this] { serial_link_->OnTransmitRepos(); });
    messages_->On(kMsgTxRepos, [this](const WindowMessage& m) { serial_link_->OnMsgTransmitFromLine(m.WParam()); });
}

}  // namespace ovra
