#pragma once

#include "shell/frame_tick/dashboard_windows.h"

#include <memory>
#include <vector>

namespace ovra {

class CDashboardWnd;
class DashboardRegistry;
class RemoteServerClient;

// The main frame's dashboard list: the open dashboard windows in the order
// they were registered, each with its model in the DashboardRegistry while it
// is open. CMainFrame::RegisterDashboardWindow and its close callback
// delegate here. UI thread only; the registry's mutex is taken for each
// insertion and erasure only.
class DashboardHost final : public DashboardWindows {
public:
    // `remote` may be null (no servers): registrations then ask nothing.
    DashboardHost(DashboardRegistry& registry, RemoteServerClient* remote);
    // Unregisters every open window and drops its close callback, so that no
    // window reaches the host or posts into the registry after the frame.
    ~DashboardHost() override;
    DashboardHost(const DashboardHost&) = delete;
    DashboardHost& operator=(const DashboardHost&) = delete;

    // For a window that has been created and initialised: appends it to the
    // list (once), registers its model, installs the close callback and asks
    // every offline server for its configuration. A null window is ignored.
    void RegisterDashboardWindow(std::shared_ptr<CDashboardWnd> window);
    // The client later registrations ask (null: none), after the server list changed.
    void SetRemote(RemoteServerClient* remote) { remote_ = remote; }
    // The close callback: erases the window's model from the registry (from
    // now on nothing is posted to it) and the window from the list, keeping
    // the others' order. A window not in the list only loses its model's
    // registration. The window object is released at the next tick, never
    // inside its own close.
    void OnDashboardClosed(CDashboardWnd* window);

    // Every open window's ProcessEvents, in list order, each holding its own
    // pointer during the call. A window closed by an earlier one's call in
    // the same pass is skipped.
    void ProcessDashboardEvents() override;

    const std::vector<std::shared_ptr<CDashboardWnd>>& Windows() const { return windows_; }

    // The first open window of that class, or null.
    template <class Window>
    std::shared_ptr<Window> FindDashboard() const
    {
        for (const auto& window : windows_) {
            if (auto found = std::dynamic_pointer_cast<Window>(window)) {
                return found;
            }
        }
        return nullptr;
    }

private:
    bool IsOpen(const std::shared_ptr<CDashboardWnd>& window) const;

    DashboardRegistry& registry_;
    RemoteServerClient* remote_;
    std::vector<std::shared_ptr<CDashboardWnd>> windows_;  // the open windows, in registration order
    std::vector<std::shared_ptr<CDashboardWnd>> closed_;   // closed since the last tick, released then
};

}  // namespace ovra
