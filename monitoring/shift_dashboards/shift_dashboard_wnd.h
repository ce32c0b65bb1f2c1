#pragma once

#include "foundation/clock.h"
#include "machines/config/graph_color_settings.h"
#include "monitoring/goals/shift_data_load.h"
#include "monitoring/goals/shift_goal_rows.h"
#include "monitoring/table_dashboard/table_dashboard_wnd.h"
#include "remote/dashboard_settings.h"

#include <array>
#include <bitset>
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
// shift listed (LoadShiftData): all of them once the list is read, the
// changed ones once per drain of the change events, and at every timer tick
// each that no event reloaded since the tick before. So each machine is read
// once a second, whichever of the frame's tick and the window's timer comes
// first, and the figures a paint shows are never more than a second old.
template <class Row>
class CShiftDashboardWnd : public CTableDashboardWnd {
public:
    using Rows = std::array<std::unique_ptr<Row>, MachineSpecifier::kMachinesPerServer>;
    using Loaded = std::bitset<MachineSpecifier::kMachinesPerServer>;  // by slot index

    explicit CShiftDashboardWnd(ShiftDashboardServices services)
        : CTableDashboardWnd(services.table), shift_services_(services)
    {
    }

    // Fills the row of `machine` (a machine of server 0) when it has one.
    void LoadShiftData(const MachineSpecifier& machine)
    {
        const std::size_t index = SlotIndexOf(machine);
        ovra::LoadShiftData(*Services().machines, machine, rows_[index].get(), LoadOptions());
        Loaded changed;
        changed.set(index);
        RowsLoaded(changed);
    }

    // Drains the events as every table dashboard does, then loads the
    // changed machines in one pass over their files.
    void ProcessEvents() override
    {
        CTableDashboardWnd::ProcessEvents();
        if (changed_.none()) {
            return;
        }
        const ShiftLoadOptions options = LoadOptions();
        for (std::size_t index = 0; index < rows_.size(); ++index) {
            if (changed_.test(index)) {
                ovra::LoadShiftData(*Services().machines, SlotMachine(index), rows_[index].get(), options);
            }
        }
        loaded_since_tick_ |= changed_;
        const Loaded loaded = changed_;
        changed_.reset();
        RowsLoaded(loaded);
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
    // Noted only: ProcessEvents loads every changed machine after the drain.
    void MachineChanged(const MachineSpecifier& machine) override { changed_.set(SlotIndexOf(machine)); }
    // Every machine of server 0 but those an event reloaded since the last
    // tick: their figures are from within this second already.
    void Tick() override
    {
        Loaded due;
        due.set();
        due &= ~loaded_since_tick_;
        loaded_since_tick_.reset();
        Load(due);
    }

    // The rows of `loaded` were loaded anew.
    virtual void RowsLoaded(const Loaded&) {}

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
    void LoadAll()
    {
        Loaded all;
        all.set();
        Load(all);
    }
    // LoadShiftDataForServer0 for the machines of `which`: each machine of
    // server 0 gets its entry, with a row or without.
    void Load(const Loaded& which)
    {
        const ShiftLoadOptions options = LoadOptions();
        for (std::size_t index = 0; index < rows_.size(); ++index) {
            if (which.test(index)) {
                ovra::LoadShiftData(*Services().machines, SlotMachine(index), rows_[index].get(), options);
            }
        }
        RowsLoaded(which);
    }

    ShiftDashboardServices shift_services_;
    Loaded changed_;            // named by the events being drained
    Loaded loaded_since_tick_;  // loaded for an event since the last tick
};

}  // namespace ovra
