#pragma once

#include "monitoring/detailed_dashboard/detailed_columns.h"
#include "monitoring/table_dashboard/table_dashboard_wnd.h"

namespace ovra {

// The Detailed Dashboard: one row per listed machine under a header band.
// Every paint reads each visible machine afresh under its lock; nothing of a
// machine is kept in the window.
class CMonDispDetailed final : public CTableDashboardWnd {
public:
    static constexpr const char* kWindowText = "Detailed Dashboard";

    explicit CMonDispDetailed(TableDashboardServices services);

    DetailedColumns ColumnEdges(const Rect& client) const;

    // The rows and the header band over `client` (public so that a recording
    // canvas can take them without a display).
    void DrawTable(Canvas& canvas, const Rect& client) override;

protected:
    std::string PositionFileName() const override { return "mdpos.sys"; }
    ClickColumns Columns(const Rect& client) const override;

private:
    void DrawRow(Canvas& canvas, const MachineSpecifier& machine, const MonitoringSlot& slot,
                 const DashboardSettings& settings, const DetailedColumns& columns);
    void DrawHeaders(Canvas& canvas, const Rect& client, const DashboardSettings& settings,
                     const DetailedColumns& columns);
};

}  // namespace ovra
