// CMainFrame: message 30023, a dashboard's click on a machine's status.
#include "shell/frame/frame_station.h"
#include "shell/main_frame.h"
#include "shell/monitoring_dialogs/set_machine_status.h"

namespace ovra {

void CMainFrame::OnMsgSetStatus(MachineIndex machine)
{
    // Without a station there is no server to send the choice to; the
    // dialogs still run, as they did on a station without servers.
    RemoteServerClient* remote = station_ != nullptr ? station_->Remote() : nullptr;
    RunSetStatusCommand(SetStatusServices{services_.machines, remote}, machine, this);
}

}  // namespace ovra
