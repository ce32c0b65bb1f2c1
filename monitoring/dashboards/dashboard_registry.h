#pragma once

#include "monitoring/dashboards/dashboard_event.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_set>
#include <vector>

namespace ovra {

class Dashboard;

// The live dashboards of the station: the models of the registered dashboard
// windows. Producers post here and never touch a window; each window drains
// its own model once a second.
//
// Lock order: the registry's mutex guards only the set and is released before
// any dashboard's mutex is taken (a post copies the set, then visits the
// copy). A dashboard erased meanwhile stays alive in the copy until the visit
// is over.
class DashboardRegistry {
public:
    DashboardRegistry() = default;
    DashboardRegistry(const DashboardRegistry&) = delete;
    DashboardRegistry& operator=(const DashboardRegistry&) = delete;

    // A dashboard already present stays once; a null pointer is ignored.
    void Insert(std::shared_ptr<Dashboard> dashboard);
    // An absent dashboard is ignored.
    void Erase(const std::shared_ptr<Dashboard>& dashboard);

    // Appends (machine, kind) to every registered dashboard's queue.
    void PostEvent(const MachineSpecifier& machine, std::int32_t kind);
    // The same for a batch, in order: each dashboard is locked once for the
    // whole batch. An empty batch does nothing.
    void PostEvents(std::span<const DashboardEvent> events);
    // Asks every registered dashboard to recompute its fonts and layout.
    void RequestRelayout();

    std::size_t Count() const;
    bool Contains(const std::shared_ptr<Dashboard>& dashboard) const;

private:
    std::vector<std::shared_ptr<Dashboard>> Snapshot() const;

    mutable std::mutex mutex_;
    std::unordered_set<std::shared_ptr<Dashboard>> dashboards_;  // guarded by mutex_; hashed by pointer
};

}  // namespace ovra
