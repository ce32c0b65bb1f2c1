#pragma once

#include "monitoring/shift_dashboards/shift_dashboard_columns.h"
#include "monitoring/shift_dashboards/shift_dashboard_wnd.h"

namespace ovra {

// The Detailed Graph Dashboard: per listed machine its name, state, part
// number, job number and OEE, its shift goal, the good parts of shifts 1-3
// coloured against the goal, and a pie of its time per state in the
// current shift.
class CMonDispDetailedGraph final : public CShiftDashboardWnd<DetailedGraphRow> {
public:
    static constexpr const char* kWindowText = "Detailed Graph Dashboard";
    static constexpr const char* kPositionFileName = "mdgpos.sys";

    explicit CMonDispDetailedGraph(ShiftDashboardServices services);

    DetailedGraphColumns ColumnEdges(const Rect& client) const;

    // The rows and the header band over `client` (public so that a recording
    // canvas can take them without a display).
    void DrawTable(Canvas& canvas, const Rect& client) override;

protected:
    std::string PositionFileName() const override { return kPositionFileName; }
    ClickColumns Columns(const Rect& client) const override;
    void LaidOut() override;
};

}  // namespace ovra
