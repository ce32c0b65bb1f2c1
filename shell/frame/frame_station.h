#pragma once

#include "shell/dashboard_hosting/dashboard_host.h"
#include "shell/dashboard_hosting/dashboard_launcher.h"
#include "shell/frame_tick/main_frame_tick.h"

#include <memory>

namespace ovra {

class CMainFrame;
class DashboardRegistry;
class FrameMenuSink;
class MachineRegistry;
class RemoteServerClient;

// What the main frame runs for the monitoring side once the remote client
// exists: the dashboard list, the dashboard kinds and their launcher, and the
// one-second tick over them. The frame owns it and lets it go before anything
// else of its own, so that no dashboard, tick or registration outlives the
// frame's windows. UI thread only.
class FrameStation {
public:
    struct Services {
        MachineRegistry* machines = nullptr;        // required
        DashboardRegistry* dashboards = nullptr;    // required
        std::shared_ptr<RemoteServerClient> remote;  // null: no servers configured
    };

    FrameStation(CMainFrame& frame, Services services);
    ~FrameStation();
    FrameStation(const FrameStation&) = delete;
    FrameStation& operator=(const FrameStation&) = delete;

    DashboardHost& Host() { return host_; }
    DashboardLauncher& Launcher() { return launcher_; }
    MainFrameTick& Tick() { return *tick_; }
    RemoteServerClient* Remote() const { return services_.remote.get(); }
    // Hands the host and the tick another client (null: none) for a new
    // server list; the old one is let go here.
    void SetRemote(std::shared_ptr<RemoteServerClient> remote);
    MachineRegistry& Machines() const { return *services_.machines; }

private:
    Services services_;
    // Holds the client while the frame's windows may still ask it.
    DashboardHost host_;
    DashboardLauncher launcher_;
    std::unique_ptr<FrameMenuSink> menus_;
    std::unique_ptr<MainFrameTick> tick_;
};

// The kinds of dashboard this build shows, each made with the frame's
// services (shell/frame/frame_dashboard_kinds.cpp: one line a kind).
void AddFrameDashboardKinds(CMainFrame& frame, FrameStation& station);

}  // namespace ovra
