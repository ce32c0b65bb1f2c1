#pragma once

#include "foundation/clock.h"
#include "machines/config/graph_color_settings.h"
#include "monitoring/goals/shift_data_load.h"
#include "monitoring/goals/shift_goal_rows.h"
#include "monitoring/table_dashboard/table_dashboard_wnd.h"
#include "remote/dashboard_settings.h"

#include <array>
#include <memory>

namespace ovra {

class DepartmentShiftList;

// What the detailed graph and timeline dashboards read beside a table
// dashboard's services. Each outlives the window.
struct ShiftDashboardServices {
    TableDashboardServices table;
    const DepartmentShiftList* departments = nullptr;  // the shift headings' plan; null: none
    const GraphColorSettings* graph_colors = nullptr;  // the servers' graph colours; null: the defaults
};

// A table dashboard that keeps each listed machine's shift goal and three
// shift listed (LoadShiftData): all of them once the list is read and at
// every timer tick, one machine at each of its change events.
template <class Row>
class CShiftDashboardWnd : public CTableDashboardWnd {
public:
    using Rows = std::array<std::unique_ptr<Row>, MachineSpecifier::kMachinesPerServer>;

    explicit CShiftDashboardWnd(ShiftDashboardServices services)
        : CTableDashboardWnd(services.table), shift_services_(services)
    {
    }

    // Fills the row of `machine` (a machine of server 0) when it has one.
    void LoadShiftData(const MachineSpecifier& machine)
    {
        ovra::LoadShiftData(*Services().machines, machine, rows_[SlotIndexOf(machine)].get(), LoadOptions());
    }

    // The row of a listed machine of server 0; null for any other machine.
    const Row* RowOf(const MachineSpecifier& machine) const
    {
        if (!machine.IsValid() || machine.Server() != 0) {
            return nullptr;
        }
        return rows_[SlotIndexOf(machine)].get();
    }

protected:
    void ListRead() override
    {
        const auto& listed = Model().List().machine_slots;
        for (std::size_t index = 0; index < listed.size(); ++index) {
            rows_[index].reset();
            if (listed[index]) {
                rows_[index] = std::make_unique<Row>();
                rows_[index]->line = listed[index]->line;
            }
        }
        LoadAll();
    }
    void MachineChanged(const MachineSpecifier& machine) override { LoadShiftData(machine); }
    void Tick() override { LoadAll(); }

    // One copy a paint: the network thread may replace the settings meanwhile.
    DashboardSettings CurrentSettings() const
    {
        return Services().settings != nullptr ? Services().settings->Get() : DashboardSettings{};
    }
    const ShiftDashboardServices& ShiftServices() const { return shift_services_; }
    // The monitoring background behind the pies.
    ColorRef GraphBackground() const
    {
        return shift_services_.graph_colors != nullptr ? shift_services_.graph_colors->Background
                                                       : GraphColorSettings{}.Background;
    }

    Rows rows_;

private:
    ShiftLoadOptions LoadOptions() const
    {
        ShiftLoadOptions options = MakeShiftLoadOptions(NowTicks(), CurrentSettings(), BackgroundColor());
        options.paths = Services().folders;
        return options;
    }
    void LoadAll() { LoadShiftDataForServer0(*Services().machines, rows_, LoadOptions()); }

    ShiftDashboardServices shift_services_;
};

}  // namespace ovra
