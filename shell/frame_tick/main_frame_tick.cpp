/*
 * Runs the main frame's periodic work from one OnTimer call and reaches the rest of the program
 * through the pointers and callbacks in Services. Changed machines are posted first, so that the
 * dashboard windows handle those events in the same tick; server upkeep, menus and the command
 * file follow. The counters and the cached machine entries live in the object between ticks, while
 * the menu flags are an int outside it, changed in place.
 */
#include "shell/frame_tick/main_frame_tick.h"

#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/dashboards/dashboard_registry.h"
#include "remote/remote_server_client.h"
#include "shell/frame_tick/command_file.h"
#include "shell/frame_tick/dashboard_windows.h"
#include "shell/frame_tick/frame_menu_sink.h"
#include "shell/frame_tick/remote_menu_flags.h"
#include "shell/frame_tick/remote_menus.h"

#include <algorithm>
#include <stdexcept>

namespace ovra {

namespace {

// The start counter's value on the tick that takes over the command file.
constexpr int kCommandFileTick = 2;

}  // namespace

// Only the two registries are checked here, because the tick uses them without a test; the other
// services may be missing and are tested before use.
MainFrameTick::MainFrameTick(Services services) : services_(std::move(services))
{
    if (services_.machines == nullptr || services_.dashboards == nullptr) {
        throw std::invalid_argument("MainFrameTick needs the machine and dashboard registries");
    }
}

MainFrameTick::~MainFrameTick() = default;

void MainFrameTick::OnTimer()
{
    PostChangedMachines();
    if (services_.windows != nullptr) {
        services_.windows->ProcessDashboardEvents();
    }
    KeepServersOnline();
    UpdateRemoteMenus();
    CountMachineDisplayTicks();
    TakeOverCommandFile();
    if (RotationConfigured() && services_.rotate_dashboards) {
        services_.rotate_dashboards();
    }
    ++start_counter_;
}

void MainFrameTick::PostChangedMachines()
{
    const std::size_t servers = services_.remote != nullptr ? services_.remote->Road().ServerCount() : 0;
    const std::size_t machines = servers * MachineSpecifier::kMachinesPerServer;
    // Only a changed count rebuilds the cache: a new client with as many servers keeps the
    // entries, which depend on the addresses alone. Without a client the count is 0 and the cache
    // empties.
    if (entries_.size() != machines) {
        entries_.clear();
        entries_.reserve(machines);
        for (std::size_t server = 0; server < servers; ++server) {
            for (MachineSpecifier machine(static_cast<std::uint16_t>(server), 0, 0); machine.IsValid();
                 machine.Next()) {
                entries_.push_back(&services_.machines->GetMachine(machine));
            }
        }
    }

    changed_.clear();
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        bool changed = false;
        {
            const LockedMachine locked(*entries_[index]);
            changed = locked.Runtime().TakeChanged();
        }
        if (changed) {
            // Entries stand in address order, so the index is the address.
            const MachineSpecifier machine = MachineSpecifierFromIndex(static_cast<MachineIndex>(index));
            changed_.push_back(DashboardEvent{machine.Packed(), DashboardEvent::kMachineChanged});
        }
    }
    services_.dashboards->PostEvents(changed_);
}

void MainFrameTick::KeepServersOnline()
{
    if (services_.remote == nullptr) {
        return;
    }
    services_.remote->Road().LoginIfDue();
    services_.remote->RetryServersDue();
}

void MainFrameTick::UpdateRemoteMenus()
{
    if (services_.remote_menu_flags == nullptr || services_.menus == nullptr) {
        return;
    }
    int& flags = *services_.remote_menu_flags;
    FrameMenuSink& menus = *services_.menus;
    if (flags == 0) {
        menus.HideMonitoringToolbar();
        menus.SetEditToolbarButtonVisible(remote_command::kDisplayAllMachines, false);
        menus.SetEditToolbarButtonVisible(remote_command::kTransmit, true);
        menus.SetEditToolbarButtonVisible(remote_command::kReceive, true);
        menus.RecalcLayout();
        return;
    }
    InsertRemoteMenus(flags);
}

// With both bars requested, flags is 3. A tick without documents clears 1 and sets 4, giving 6; a
// later tick with documents clears 2 and sets 8, giving 12, after which the first test returns at
// once.
void MainFrameTick::InsertRemoteMenus(int& flags)
{
    using namespace remote_menu_flag;
    if ((flags & (kAddWithoutDocuments | kAddWithDocuments)) == 0) {
        return;
    }
    const bool documents = services_.open_documents && services_.open_documents() > 0;
    const int wanted = documents ? kAddWithDocuments : kAddWithoutDocuments;
    if ((flags & wanted) == 0) {
        return;
    }
    const FrameMenuBar bar = documents ? FrameMenuBar::kWithDocuments : FrameMenuBar::kWithoutDocuments;
    FrameMenuSink& menus = *services_.menus;
    // The second position is looked up after the first insertion moved the items.
    menus.InsertMenu(bar, PositionBehind(menus.MenuBarItems(bar), "&File"), MachinesMenu());
    // In a bar of "&File", "&Edit", "&Tools", the first menu goes to 1 and pushes "&Tools" from 2
    // to 3, so this one goes to 4.
    menus.InsertMenu(bar, PositionBehind(menus.MenuBarItems(bar), "&Tools"), MonitoringMenu());
    menus.SetEditToolbarButtonVisible(remote_command::kDisplayAllMachines, true);
    menus.SetEditToolbarButtonVisible(remote_command::kTransmit, false);
    menus.SetEditToolbarButtonVisible(remote_command::kReceive, false);
    menus.RecalcLayout();
    flags = (flags & ~wanted) | (documents ? kAddedWithDocuments : kAddedWithoutDocuments);
    menus.RedrawMenuBar(bar);
}

void MainFrameTick::CountMachineDisplayTicks()
{
    if (!services_.machine_display_open || !services_.machine_display_open()) {
        connect_counter_ = kConnectCounterIdle;
        return;
    }
    const int before = connect_counter_;
    // From idle the counter runs 18, 19, 20, 21, and the request goes out on the step from 20 to
    // 21. The cap then holds it at 21, so the request is not repeated until the display has been
    // seen closed.
    connect_counter_ = std::min(before + 1, kConnectCounterMax);
    if (before == kConnectCounterMax - 1 && services_.remote != nullptr) {
        services_.remote->InitializeWebsocket();
    }
}

// OnTimer adds one after this call, so the first three ticks see 0, 1 and 2. Later ticks cut 5
// back to 4 here and leave with 5 again.
void MainFrameTick::TakeOverCommandFile()
{
    if (start_counter_ == kCommandFileTick) {
        // Moved on before the callbacks run, so a tick nested in one of them would not take the
        // file again.
        start_counter_ = kCommandFileTick + 1;
        if (!services_.command_file.empty()) {
            // A configured rotation owns the screen: the files named on the
            // command line are dropped, not opened.
            for (std::string& name : TakeCommandFile(services_.command_file, !RotationConfigured())) {
                if (services_.open_later) {
                    services_.open_later(std::move(name));
                }
            }
        }
    }
    // Kept small, so that it never comes round to the pick-up value again.
    start_counter_ = std::min(start_counter_, 4);
}

bool MainFrameTick::RotationConfigured() const
{
    // Calling an empty std::function throws, so its presence is tested first.
    return services_.rotation_configured && services_.rotation_configured();
}

}  // namespace ovra
