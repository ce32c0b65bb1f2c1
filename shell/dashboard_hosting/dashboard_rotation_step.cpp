#include "shell/dashboard_hosting/dashboard_rotation_step.h"

namespace ovra {

namespace {

constexpr int kCount = static_cast<int>(kRotatingDashboardCount);

}  // namespace

RotationStep StepRotation(DashboardRotation& rotation, Ticks now,
                          const std::function<bool(RotatingDashboard)>& can_show)
{
    RotationStep step;
    const int current = rotation.current_index;
    step.previous = current;
    step.next = current;
    if (now < rotation.last_switch) {
        return step;
    }
    if (current >= 0 && current < kCount) {
        // Both are clock readings with now not before the last switch: the
        // difference is a real, non-negative elapsed time.
        if (now - rotation.last_switch < rotation.display_times[static_cast<std::size_t>(current)]) {
            return step;
        }
    }
    int next = -1;
    for (int offset = 1; offset <= kCount; ++offset) {
        // From -1 (or a damaged index) the search starts at position 0.
        const int candidate = ((current < 0 || current >= kCount ? -1 : current) + offset) % kCount;
        const auto position = static_cast<RotatingDashboard>(candidate);
        if (rotation.display_times[static_cast<std::size_t>(candidate)] != 0 && (!can_show || can_show(position))) {
            next = candidate;
            break;
        }
    }
    rotation.current_index = next;
    rotation.last_switch = now;
    step.switched = true;
    step.next = next;
    return step;
}

}  // namespace ovra
