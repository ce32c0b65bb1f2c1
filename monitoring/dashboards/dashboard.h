#pragma once

#include "monitoring/dashboards/dashboard_event.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <span>

namespace ovra {

// The model behind one dashboard window: the notifications waiting for it.
// Shared between the window (which drains it once a second) and the
// DashboardRegistry (which fills it while the window is registered).
//
// Every operation takes the mutex for its own duration only, so no caller
// ever holds it while it paints or while it takes another lock.
class Dashboard {
public:
    // PostEvent trims the reset queue to this many entries, dropping the oldest.
    static constexpr std::size_t kMaxResets = 1000;

    Dashboard() = default;
    virtual ~Dashboard() = default;
    Dashboard(const Dashboard&) = delete;
    Dashboard& operator=(const Dashboard&) = delete;

    // The oldest queued event, removed; nullopt when none is queued.
    std::optional<DashboardEvent> TakeEvent();
    // Removes the oldest reset request: true when there was one.
    bool TakeReset();
    void ClearResets();
    // Reads and clears the relayout flag in one step.
    bool TakeRelayout();

    // The registry's side. Appends the events in order and trims the reset
    // queue to kMaxResets.
    void Append(std::span<const DashboardEvent> events);
    void RequestRelayout();
    // Asks a dashboard that keeps an accumulated view (a timeline) to start
    // it again. Nothing in the station asks for that yet; the queue grows
    // until the next post trims it.
    void PushReset(const DashboardEvent& event);

    std::size_t QueuedEvents() const;
    std::size_t QueuedResets() const;

private:
    mutable std::mutex mutex_;
    std::deque<DashboardEvent> events_;  // guarded by mutex_; oldest first, no limit
    std::deque<DashboardEvent> resets_;  // guarded by mutex_; oldest first
    bool relayout_ = false;              // guarded by mutex_
};

}  // namespace ovra
