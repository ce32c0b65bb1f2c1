#include "monitoring/detailed_dashboard/mon_disp_detailed.h"

#include "foundation/text_conversion.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/cells/state_cell.h"
#include "monitoring/cells/state_tile.h"
#include "platform/core/drawing/canvas.h"
#include "remote/dashboard_settings.h"

namespace ovra {

namespace {

constexpr ColorRef kNameBackground = 0xFF0000;  // blue
constexpr ColorRef kNameText = 0xFFFFFF;

DashboardSettings CurrentSettings(const DashboardSettingsGuard* guard)
{
    return guard != nullptr ? guard->Get() : DashboardSettings{};
}

ColumnSpan Column(const DetailedColumns& columns, DetailedColumn column)
{
    return columns[static_cast<std::size_t>(column)];
}

}  // namespace

CMonDispDetailed::CMonDispDetailed(TableDashboardServices services) : CTableDashboardWnd(services)
{
    setWindowTitle(QString::fromUtf8(kWindowText));
}

DetailedColumns CMonDispDetailed::ColumnEdges(const Rect& client) const
{
    return ComputeDetailedColumns(CurrentSettings(Services().settings), OverridePresence{}, client);
}

ClickColumns CMonDispDetailed::Columns(const Rect& client) const
{
    const DetailedColumns columns = ColumnEdges(client);
    return {Column(columns, DetailedColumn::kName), Column(columns, DetailedColumn::kStatus),
            Column(columns, DetailedColumn::kPartNumber)};
}

void CMonDispDetailed::DrawTable(Canvas& canvas, const Rect& client)
{
    const DashboardSettings settings = CurrentSettings(Services().settings);
    const DetailedColumns columns = ComputeDetailedColumns(settings, OverridePresence{}, client);
    const auto& rows = Model().List().machine_slots;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const auto& slot = rows[index];
        if (!slot || slot->height <= 0) {
            continue;
        }
        const Rect row = Model().RowRect(slot->top, slot->height, {client.left, client.right});
        if (!Intersects(row, client)) {
            continue;  // nothing of it would show
        }
        DrawRow(canvas, SlotMachine(index), *slot, columns);
    }
    DrawHeaders(canvas, client, settings, columns);
}

void CMonDispDetailed::DrawRow(Canvas& canvas, const MachineSpecifier& machine, const MonitoringSlot& slot,
                               const DetailedColumns& columns)
{
    const auto cell = [&](DetailedColumn column) { return Model().RowRect(slot.top, slot.height, Column(columns, column)); };
    LockedMachine locked(Services().machines->GetMachine(machine));
    const std::u16string name = FromUtf8(locked.RawConfiguration().name);
    DrawStateCell(canvas, cell(DetailedColumn::kName), name, kNameBackground, kNameText,
                  Model().PressedName() != machine);
    DrawMachineStateTile(canvas, cell(DetailedColumn::kStatus), locked, Model().PressedStatus() == machine,
                         Model().Blink());
    const std::u16string part = FromUtf8(locked.History().CurrentCycleStandard().part_number);
    DrawStateCell(canvas, cell(DetailedColumn::kPartNumber), part, kNameBackground, kNameText,
                  Model().PressedPart() != machine);
}

void CMonDispDetailed::DrawHeaders(Canvas& canvas, const Rect& client, const DashboardSettings& settings,
                                   const DetailedColumns& columns)
{
    const int band = Model().RowHeight();
    canvas.FillSolidRect({client.left, client.top, client.right, client.top + band}, BackgroundColor());
    const auto header = [&](DetailedColumn column, std::u16string_view text) {
        const ColumnSpan span = Column(columns, column);
        DrawStateCell(canvas, {span.left, client.top, span.right, client.top + band}, text, BackgroundColor(),
                      std::nullopt, false, DT_WORDBREAK);
    };
    const OeeDisplaySettings& oee = settings.oee;
    const bool oee_parts = oee.show_availability || oee.show_performance || oee.show_quality;
    header(DetailedColumn::kName, u"MACHINE NAME");
    header(DetailedColumn::kStatus, u"STATUS");
    header(DetailedColumn::kPartNumber, u"PART NUMBER");
    if (settings.show_job_number) {
        header(DetailedColumn::kJobNumber, u"JOB NUMBER");
    }
    if (oee_parts || oee.show_utilization) {
        header(DetailedColumn::kOee, oee_parts ? u"OEE [%]" : u"UTILIZATION [%]");
    }
    header(DetailedColumn::kCount, settings.pieces ? u"PIECE COUNT" : u"CYCLE COUNT");
    header(DetailedColumn::kLastCycle, u"LAST CYCLE");
    header(DetailedColumn::kCurrentCycle, u"CURRENT CYCLE");
    header(DetailedColumn::kElapsedTime, u"ELAPSED TIME");
    header(DetailedColumn::kFeedOverride, u"FEED OVERRIDE");
    header(DetailedColumn::kSpindleOverride, u"SPINDLE OVERRIDE");
    header(DetailedColumn::kRapidOverride, u"RAPID OVERRIDE");
}

}  // namespace ovra
