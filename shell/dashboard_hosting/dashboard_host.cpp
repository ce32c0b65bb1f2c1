/*
 * Holds shared ownership of the open dashboard windows and keeps the registry in step with them. A
 * window enters through RegisterDashboardWindow, which installs the callback that later leads to
 * OnDashboardClosed. From there it moves from `windows_` to `closed_` and is let go by the next
 * ProcessDashboardEvents.
 */
#include "shell/dashboard_hosting/dashboard_host.h"

#include "monitoring/dashboards/dashboard_registry.h"
#include "monitoring/dashboards/dashboard_wnd.h"
#include "remote/remote_server_client.h"

#include <algorithm>

namespace ovra {

DashboardHost::DashboardHost(DashboardRegistry& registry, RemoteServerClient* remote)
    : registry_(registry), remote_(remote)
{
}

DashboardHost::~DashboardHost()
{
    for (const auto& window : windows_) {
        registry_.Erase(window->m_dashboard);
        window->m_onDestroy = nullptr;
    }
}

void DashboardHost::RegisterDashboardWindow(std::shared_ptr<CDashboardWnd> window)
{
    if (!window) {
        return;
    }
    // Taken before the move below, which leaves `window` empty.
    CDashboardWnd& registered = *window;
    // Registering an open window again adds no second entry, but the steps below still run.
    if (!IsOpen(window)) {
        windows_.push_back(std::move(window));
    }
    registry_.Insert(registered.m_dashboard);
    registered.m_onDestroy = [this](CDashboardWnd* closing) { OnDashboardClosed(closing); };
    if (remote_ != nullptr) {
        remote_->InitializeWebsocket();
    }
}

void DashboardHost::OnDashboardClosed(CDashboardWnd* window)
{
    if (window == nullptr) {
        return;
    }
    registry_.Erase(window->m_dashboard);
    const auto found = std::find_if(windows_.begin(), windows_.end(),
                                    [window](const auto& open) { return open.get() == window; });
    if (found == windows_.end()) {
        return;
    }
    window->m_onDestroy = nullptr;
    // This may run inside the window's own close handling: the window must
    // outlive that call, so the last pointer goes at the next tick.
    closed_.push_back(std::move(*found));
    windows_.erase(found);
}

void DashboardHost::ProcessDashboardEvents()
{
    // Cleared before any events run, so a window closed during this pass is kept until the next
    // one.
    closed_.clear();
    // A window's events may open or close dashboards and so change `windows_`, which would
    // invalidate the iteration without this copy.
    const auto open = windows_;
    for (const auto& window : open) {
        if (IsOpen(window)) {
            window->ProcessEvents();
        }
    }
}

bool DashboardHost::IsOpen(const std::shared_ptr<CDashboardWnd>& window) const
{
    return std::find(windows_.begin(), windows_.end(), window) != windows_.end();
}

}  // namespace ovra
