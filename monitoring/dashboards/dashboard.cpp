/*
 * Holds the events, reset requests and relayout flag of one dashboard; posting calls fill them and
 * the Take calls empty them, under one mutex. The lock is dropped between two TakeEvent calls, so
 * a post can land in the middle of a drain and still be picked up by it.
 */
#include "monitoring/dashboards/dashboard.h"

namespace ovra {

std::optional<DashboardEvent> Dashboard::TakeEvent()
{
    std::lock_guard lock(mutex_);
    if (events_.empty()) {
        return std::nullopt;
    }
    // Copied before the pop, which destroys the element front() refers to.
    const DashboardEvent event = events_.front();
    events_.pop_front();
    return event;
}

bool Dashboard::TakeReset()
{
    std::lock_guard lock(mutex_);
    if (resets_.empty()) {
        return false;
    }
    resets_.pop_front();
    return true;
}

void Dashboard::ClearResets()
{
    std::lock_guard lock(mutex_);
    resets_.clear();
}

bool Dashboard::TakeRelayout()
{
    std::lock_guard lock(mutex_);
    const bool was = relayout_;
    relayout_ = false;
    return was;
}

void Dashboard::Append(std::span<const DashboardEvent> events)
{
    std::lock_guard lock(mutex_);
    events_.insert(events_.end(), events.begin(), events.end());
    // With 1003 resets queued, the three oldest go.
    while (resets_.size() > kMaxResets) {
        resets_.pop_front();
    }
}

void Dashboard::RequestRelayout()
{
    std::lock_guard lock(mutex_);
    relayout_ = true;
}

void Dashboard::PushReset(const DashboardEvent& event)
{
    std::lock_guard lock(mutex_);
    resets_.push_back(event);
}

std::size_t Dashboard::QueuedEvents() const
{
    std::lock_guard lock(mutex_);
    return events_.size();
}

std::size_t Dashboard::QueuedResets() const
{
    std::lock_guard lock(mutex_);
    return resets_.size();
}

}  // namespace ovra
