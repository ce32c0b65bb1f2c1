#pragma once

#include "monitoring/dashboards/dashboard_event.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ovra {

class DashboardRegistry;
class DashboardWindows;
class FrameMenuSink;
class MachineEntry;
class MachineRegistry;
class RemoteServerClient;

// The main frame's one-second tick on the UI thread, apart from the window:
// the frame's QTimer calls OnTimer every 1000 ms.
//
// Each tick, in order:
//  1. every machine of every configured server whose changed flag is set
//     (read and cleared in one hold of that machine's lock, no other lock
//     held) becomes a machine-changed event for every registered dashboard;
//  2. every open dashboard window processes its events;
//  3. the login keep-alive, then the re-initialisation of each offline
//     server whose back-off has passed (the remote client times both on
//     NowTicks, which tests move with a ScopedClockOverride; the tick adds no
//     retries of its own);
//  4. the "Machines" and "Monitoring" menus go into the menu bar now shown,
//     once per bar, after a server is configured; while none is, the remote
//     bars stay hidden;
//  5. the third tick after the all-machines display opened asks the offline
//     servers for their configuration;
//  6. the third tick takes over "COMMAND.TXT";
//  7. the dashboards rotate while a rotation is configured.
class MainFrameTick {
public:
    struct Services {
        MachineRegistry* machines = nullptr;       // required
        DashboardRegistry* dashboards = nullptr;   // required
        DashboardWindows* windows = nullptr;       // nullptr: no dashboard windows
        RemoteServerClient* remote = nullptr;      // nullptr: no server configured
        FrameMenuSink* menus = nullptr;            // nullptr: menus and toolbars untouched
        int* remote_menu_flags = nullptr;          // RemoteMenuFlags; nullptr: step 4 skipped
        // COVRADNCApp::CountOpenDocuments; empty: none open.
        std::function<std::size_t()> open_documents;
        // Whether the all-machines display window exists; empty: it never does.
        std::function<bool()> machine_display_open;
        // Whether any of the five dashboard display times is set; empty: none is.
        std::function<bool()> rotation_configured;
        // CMainFrame::RotateDashboards.
        std::function<void()> rotate_dashboards;
        // Puts a file name of "COMMAND.TXT" into the PendingOpenSet, unless
        // it was there before in this run (PendingOpenSet::AddIfNew).
        std::function<void(std::string)> open_later;
        // AppPathConfiguration::GetCommandFilePath(); empty: no command file.
        std::filesystem::path command_file;
    };

    // The connect counter stays here once the display has been open long enough.
    static constexpr int kConnectCounterMax = 21;
    // The counter's value while the display is closed: the call comes when it
    // reaches this + 2, on the third tick after an opening.
    static constexpr int kConnectCounterIdle = 18;

    explicit MainFrameTick(Services services);
    ~MainFrameTick();
    MainFrameTick(const MainFrameTick&) = delete;
    MainFrameTick& operator=(const MainFrameTick&) = delete;

    void OnTimer();
    // The client the next ticks keep online (null: none), after the server
    // list changed; the counters run on.
    void SetRemote(RemoteServerClient* remote) { services_.remote = remote; }

    int ConnectCounter() const { return connect_counter_; }
    int StartCounter() const { return start_counter_; }

private:
    void PostChangedMachines();
    void KeepServersOnline();
    void UpdateRemoteMenus();
    void InsertRemoteMenus(int& flags);
    void CountMachineDisplayTicks();
    void TakeOverCommandFile();
    bool RotationConfigured() const;

    Services services_;
    // Every address of every configured server, in server, group, channel
    // order. Registry entries never move or go, so they are looked up once
    // (making the empty ones) and again only when the server count changes.
    std::vector<MachineEntry*> entries_;
    std::vector<DashboardEvent> changed_;  // this tick's events; kept to reuse its memory
    int connect_counter_ = 0;
    int start_counter_ = 0;
};

}  // namespace ovra
