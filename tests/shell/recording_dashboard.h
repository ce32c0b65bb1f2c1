#pragma once

#include "monitoring/dashboards/dashboard.h"
#include "monitoring/dashboards/dashboard_event.h"
#include "monitoring/dashboards/dashboard_wnd.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ovra::test {

// A dashboard window that records what it was told: every machine-changed
// event it drained, and its name in a shared call log each time it runs.
class RecordingDashboard final : public CDashboardWnd {
public:
    explicit RecordingDashboard(std::string name, std::vector<std::string>* calls = nullptr)
        : name_(std::move(name)), calls_(calls)
    {
    }

    void ProcessEvents() override
    {
        if (calls_ != nullptr) {
            calls_->push_back(name_);
        }
        if (during) {
            during();
        }
        while (const auto event = m_dashboard->TakeEvent()) {
            if (const auto machine = ChangedMachine(*event)) {
                seen.push_back(*machine);
            }
        }
    }

    std::function<void()> during;  // runs inside ProcessEvents, before the drain
    std::vector<MachineSpecifier> seen;

private:
    std::string name_;
    std::vector<std::string>* calls_;
};

}  // namespace ovra::test
