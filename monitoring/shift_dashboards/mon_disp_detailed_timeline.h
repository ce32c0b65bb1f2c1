#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "monitoring/charts/state_legend.h"
#include "monitoring/shift_dashboards/shift_dashboard_columns.h"
#include "monitoring/shift_dashboards/shift_dashboard_wnd.h"

namespace ovra {

// The states one slot history of a Detailed Timeline row shows, and the
// revision of the history they were worked out from. Declared outside the
// window class: a nested class with member initialisers is not default
// constructible (for std::optional::emplace) inside its enclosing class.
struct DetailedTimelineSlotStates {
    std::uint64_t revision = 0;
    StateLegend states;
};

// The Detailed Timeline Dashboard: per listed machine the cell row of the
// detailed graph dashboard without its pie, and below it one state strip for
// each shift slot that holds data, under a legend of every state shown.
class CMonDispDetailedTimeline final : public CShiftDashboardWnd<DetailedTimelineRow> {
public:
    static constexpr const char* kWindowText = "Detailed Timeline Dashboard";
    static constexpr const char* kPositionFileName = "mdtpos.sys";
    static constexpr int kEntryUnits = 75;         // a machine entry before scaling: cells and strips
    static constexpr int kLegendLineUnits = 30;    // a legend line before scaling

    explicit CMonDispDetailedTimeline(ShiftDashboardServices services);

    DetailedTimelineColumns ColumnEdges(const Rect& client) const;

    // The states of every existing slot history of every row up to the time
    // it was loaded, each (name, colour) pair once.
    StateLegend CollectLegend() const;

    // The cell rows, the strips, the legend and the header band over
    // `client` (public so that a recording canvas can take them).
    void DrawTable(Canvas& canvas, const Rect& client) override;

protected:
    std::string PositionFileName() const override { return kPositionFileName; }
    ClickColumns Columns(const Rect& client) const override;
    TableRowUnits RowUnits() override;
    void LaidOut() override;

    void RowsLoaded(const Loaded& loaded) override;

private:
    void DrawStrips(Canvas& canvas, const Rect& client, std::size_t index, const MonitoringSlot& slot);

    // Each slot history's states, worked out when the history is made anew
    // (its revision), not at every paint and layout: each is a pass over
    // the whole history.
    std::array<std::array<std::optional<DetailedTimelineSlotStates>, kShiftSlots>, MachineSpecifier::kMachinesPerServer>
        row_states_;
};

}  // namespace ovra
