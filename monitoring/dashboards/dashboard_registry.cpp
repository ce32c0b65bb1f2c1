/*
 * Passes each notification on to the dashboards registered at that moment: PostEvent wraps its
 * pair as a batch of one, and PostEvents and RequestRelayout walk a Snapshot copy.
 */
#include "monitoring/dashboards/dashboard_registry.h"

#include "monitoring/dashboards/dashboard.h"

namespace ovra {

void DashboardRegistry::Insert(std::shared_ptr<Dashboard> dashboard)
{
    if (!dashboard) {
        return;
    }
    std::lock_guard lock(mutex_);
    dashboards_.insert(std::move(dashboard));
}

void DashboardRegistry::Erase(const std::shared_ptr<Dashboard>& dashboard)
{
    std::lock_guard lock(mutex_);
    dashboards_.erase(dashboard);
}

std::vector<std::shared_ptr<Dashboard>> DashboardRegistry::Snapshot() const
{
    std::lock_guard lock(mutex_);
    return {dashboards_.begin(), dashboards_.end()};
}

void DashboardRegistry::PostEvent(const MachineSpecifier& machine, std::int32_t kind)
{
    const DashboardEvent event{machine.Packed(), kind};
    // The span points at the local event, which is enough because Append copies it into the queue
    // before returning.
    PostEvents(std::span(&event, 1));
}

void DashboardRegistry::PostEvents(std::span<const DashboardEvent> events)
{
    if (events.empty()) {
        return;
    }
    // A dashboard inserted after the copy was taken misses this batch; one erased after it still
    // gets the batch.
    for (const auto& dashboard : Snapshot()) {
        dashboard->Append(events);
    }
}

void DashboardRegistry::RequestRelayout()
{
    for (const auto& dashboard : Snapshot()) {
        dashboard->RequestRelayout();
    }
}

std::size_t DashboardRegistry::Count() const
{
    std::lock_guard lock(mutex_);
    return dashboards_.size();
}

bool DashboardRegistry::Contains(const std::shared_ptr<Dashboard>& dashboard) const
{
    std::lock_guard lock(mutex_);
    return dashboards_.contains(dashboard);
}

}  // namespace ovra
