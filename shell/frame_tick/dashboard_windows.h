#pragma once

namespace ovra {

// The frame's open dashboard windows, as its tick sees them.
class DashboardWindows {
public:
    virtual ~DashboardWindows() = default;
    // Lets every open dashboard window handle its queued events, in the
    // order the windows were registered.
    virtual void ProcessDashboardEvents() = 0;
};

}  // namespace ovra
