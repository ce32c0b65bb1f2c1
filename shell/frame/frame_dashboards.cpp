// CMainFrame: the monitoring side started with the remote client: the
// dashboard list, the tick, and the client's requests on the frame's behalf.
#include "monitoring/all_machines/mch_disp.h"
#include "monitoring/dashboards/dashboard_wnd.h"
#include "remote/remote_server_client.h"
#include "shell/frame/frame_station.h"
#include "shell/frame/machine_display_window.h"
#include "shell/main_frame.h"
#include "shell/settings/station_settings.h"

#include <memory>
#include <vector>

namespace ovra {

// The first call builds the station, adds the dashboard kinds and only then installs the tick
// handler, which uses station_ without a null check. A later call just hands the new client to the
// existing station, so kinds and tick are not set up twice. The client is copied into
// SetRemoteClient first because both branches move it away afterwards.
void CMainFrame::StartStation(std::shared_ptr<RemoteServerClient> client)
{
    SetRemoteClient(client);
    if (station_ != nullptr) {
        station_->SetRemote(std::move(client));
        UpdateCommandStates();
        return;
    }
    station_ = std::make_unique<FrameStation>(
        *this, FrameStation::Services{services_.machines, services_.dashboards, std::move(client)});
    AddFrameDashboardKinds(*this, *station_);
    SetTickHandler([this] { station_->Tick().OnTimer(); });
    UpdateCommandStates();
}

void CMainFrame::CloseServerWindows()
{
    CloseDashboards();
    // The QPointer reads as null once the display has been destroyed, so a window the user already
    // closed and deleted is not touched.
    if (QPointer<CMchDisp>& display = MachineDisplayWindow(); !display.isNull())
        display->close();
}

void CMainFrame::RegisterDashboardWindow(std::shared_ptr<CDashboardWnd> window)
{
    if (station_ != nullptr)
        station_->Host().RegisterDashboardWindow(std::move(window));
}

void CMainFrame::OnDashboardClosed(CDashboardWnd* window)
{
    if (station_ != nullptr)
        station_->Host().OnDashboardClosed(window);
}

void CMainFrame::CloseDashboards()
{
    if (station_ == nullptr)
        return;
    // Each close takes its window out of the list: a copy is walked.
    const std::vector<std::shared_ptr<CDashboardWnd>> open = station_->Host().Windows();
    // The copy holds shared pointers, so each window also stays alive until its own close call has
    // returned, even when the host drops its reference during it.
    for (const auto& window : open)
        window->close();
}

void CMainFrame::RotateDashboards()
{
    if (station_ != nullptr && services_.settings != nullptr)
        station_->Launcher().RotateDashboards(services_.settings->dashboard_rotation);
}

void CMainFrame::InitializeWebsocket()
{
    if (station_ != nullptr && station_->Remote() != nullptr)
        station_->Remote()->InitializeWebsocket();
}

void CMainFrame::UpdateHistory(const MachineSpecifier& machine)
{
    if (station_ != nullptr && station_->Remote() != nullptr)
        station_->Remote()->UpdateHistory(machine);
}

bool CMainFrame::InitializeMachine(const MachineSpecifier& machine)
{
    // False covers a missing station and a missing client as well as a refusal by the client's
    // Road object.
    return station_ != nullptr && station_->Remote() != nullptr && station_->Remote()->Road().InitializeMachine(machine);
}

// The status click: shell/frame/commands_machine_status.cpp. The shift
// graph's two: shell/frame/commands_shift_graph.cpp.

}  // namespace ovra
