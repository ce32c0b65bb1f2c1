#pragma once

#include "monitoring/detailed_dashboard/detailed_columns.h"
#include "monitoring/table_dashboard/table_dashboard_wnd.h"

namespace ovra {

// The Detailed Dashboard: one row per listed machine under a header band.
// For now a row shows the machine's name, its state tile and its part
// number; the other columns stay empty.
class CMonDispDetailed final : public CTableDashboardWnd {
public:
    static constexpr const char* kWindowText = "Detailed Dashboard";

    explicit CMonDispDetailed(TableDashboardServices services);

    DetailedColumns ColumnEdges(const Rect& client) const;

protected:
    std::string PositionFileName() const override { return "mdpos.sys"; }
    ClickColumns Columns(const Rect& client) const override;
    void DrawTable(Canvas& canvas, const Rect& client) override;

private:
    void DrawRow(Canvas& canvas, const MachineSpecifier& machine, const MonitoringSlot& slot,
                 const DetailedColumns& columns);
    void DrawHeaders(Canvas& canvas, const Rect& client, const DashboardSettings& settings,
                     const DetailedColumns& columns);
};

}  // namespace ovra
