// CMainFrame's monitoring side: the tick over the frame's menus, toolbars and
// dashboard list, and the remote client behind them.
#include "shell/frame/frame_station.h"

#include "foundation/app_path_configuration.h"
#include "remote/remote_server_client.h"
#include "shell/frame/machine_display_window.h"
#include "shell/frame/toolbar_high_color.h"
#include "shell/frame_tick/frame_menu_sink.h"
#include "shell/main_frame.h"
#include "shell/settings/station_settings.h"
#include "shell/startup/pending_open_set.h"

#include <QMenuBar>

#include <map>

namespace ovra {

namespace {

// The tick's menu and toolbar changes on the frame's own bars.
class FrameMenus final : public FrameMenuSink {
public:
    explicit FrameMenus(CMainFrame& frame) : frame_(frame) {}

    std::vector<std::string> MenuBarItems(FrameMenuBar bar) const override { return frame_.MenuBarItems(bar); }

    void InsertMenu(FrameMenuBar bar, int position, const MenuDefinition& menu) override
    {
        frame_.InsertMenu(bar, position, frame_.BuildMenu(menu));
    }

    void SetEditToolbarButtonVisible(int command, bool visible) override
    {
        const auto [shown, added] = buttons_.try_emplace(command, visible);
        if (!added && shown->second == visible)
            return;
        shown->second = visible;
        relayout_ = true;
        if (CToolBarHighColor* bar = frame_.EditToolbar())
            bar->SetButtonVisible(command, visible);
    }

    void HideMonitoringToolbar() override
    {
        if (CToolBarHighColor* bar = frame_.MonitoringToolbar())
            bar->hide();
    }

    // The tick asks every second while no server is configured; the frame
    // (and every child, whose toolbars follow the button size) is laid out
    // again only when a button came or went.
    void RecalcLayout() override
    {
        if (!relayout_)
            return;
        relayout_ = false;
        frame_.RecalcToolbarLayout();
    }

    void RedrawMenuBar(FrameMenuBar bar) override
    {
        if (bar == frame_.ShownMenuBar())
            frame_.menuBar()->update();
    }

private:
    CMainFrame& frame_;
    std::map<int, bool> buttons_;  // the visibility each button was given last
    bool relayout_ = false;
};

MainFrameTick::Services TickServices(CMainFrame& frame, const FrameStation::Services& station, DashboardHost& host,
                                     FrameMenuSink& menus)
{
    const CMainFrame::Services& services = frame.FrameServices();
    MainFrameTick::Services tick;
    tick.machines = station.machines;
    tick.dashboards = station.dashboards;
    tick.windows = &host;
    tick.remote = station.remote.get();
    tick.menus = &menus;
    tick.open_documents = [&frame] { return frame.CountOpenDocuments(); };
    tick.machine_display_open = [] { return !MachineDisplayWindow().isNull(); };
    if (StationSettings* settings = services.settings) {
        tick.remote_menu_flags = &settings->RemoteMenuFlags;
        tick.rotation_configured = [settings] { return settings->dashboard_rotation.IsConfigured(); };
        tick.rotate_dashboards = [&frame] { frame.RotateDashboards(); };
    }
    // The set as it stands at the time: the frame may be given one later.
    tick.open_later = [&frame](std::string name) {
        if (PendingOpenSet* pending = frame.PendingOpen())
            pending->AddIfNew(std::move(name));
    };
    if (services.folders != nullptr)
        tick.command_file = services.folders->GetCommandFilePath();
    return tick;
}

}  // namespace

FrameStation::FrameStation(CMainFrame& frame, Services services)
    : services_(std::move(services)), host_(*services_.dashboards, services_.remote.get()), launcher_(host_, &frame),
      menus_(std::make_unique<FrameMenus>(frame)),
      tick_(std::make_unique<MainFrameTick>(TickServices(frame, services_, host_, *menus_)))
{
}

void FrameStation::SetRemote(std::shared_ptr<RemoteServerClient> remote)
{
    host_.SetRemote(remote.get());
    tick_->SetRemote(remote.get());
    services_.remote = std::move(remote);
}

// The tick first, then the launcher and the host, which closes the
// dashboards; the client goes last.
FrameStation::~FrameStation()
{
    tick_.reset();
}

}  // namespace ovra
