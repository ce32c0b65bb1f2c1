/*
 * Paints one row per machine slot under a header band. A paint copies the settings once, derives
 * the column spans from them and from which override inputs exist, draws the rows that meet the
 * client area and lays the header band over them last. Each row takes its machine's lock, builds
 * its texts and colours, and draws them under that same hold. Click columns come from the same
 * span computation, so hit areas follow the painted columns while settings and inputs stay
 * unchanged.
 */
#include "monitoring/detailed_dashboard/mon_disp_detailed.h"

#include "foundation/clock.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/cells/state_cell.h"
#include "monitoring/detailed_dashboard/detailed_row.h"
#include "monitoring/detailed_dashboard/override_presence.h"
#include "platform/core/drawing/canvas.h"
#include "remote/dashboard_settings.h"

namespace ovra {

namespace {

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
    return ComputeDetailedColumns(SettingsOrDefaults(Services().settings), ReadOverridePresence(*Services().machines),
                                  client);
}

// Picks the three columns whose cells have a pressed state in DrawRow. The spans are computed anew
// on each call, because a settings change or a new override input can move them.
ClickColumns CMonDispDetailed::Columns(const Rect& client) const
{
    const DetailedColumns columns = ColumnEdges(client);
    return {Column(columns, DetailedColumn::kName), Column(columns, DetailedColumn::kStatus),
            Column(columns, DetailedColumn::kPartNumber)};
}

void CMonDispDetailed::DrawTable(Canvas& canvas, const Rect& client)
{
    // One copy a paint: the network thread may replace the settings meanwhile.
    const DashboardSettings settings = SettingsOrDefaults(Services().settings);
    // The presence check locks machines one after another, so it is done once here, before any row
    // holds a lock, and its result serves both rows and headers.
    const DetailedColumns columns =
        ComputeDetailedColumns(settings, ReadOverridePresence(*Services().machines), client);
    const auto& rows = Model().List().machine_slots;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const auto& slot = rows[index];
        // Slots that are empty or have no height are skipped, but the index still counts them,
        // since SlotMachine takes the slot's position and not the number of rows drawn.
        if (!slot || slot->height <= 0) {
            continue;
        }
        const Rect row = Model().RowRect(slot->top, slot->height, {client.left, client.right});
        if (!Intersects(row, client)) {
            continue;  // nothing of it would show: neither locked nor drawn
        }
        DrawRow(canvas, SlotMachine(index), *slot, settings, columns);
    }
    // Comes after the rows so that the band covers whatever part of a row reaches into the top of
    // the client area.
    DrawHeaders(canvas, client, settings, columns);
}

void CMonDispDetailed::DrawRow(Canvas& canvas, const MachineSpecifier& machine, const MonitoringSlot& slot,
                               const DashboardSettings& settings, const DetailedColumns& columns)
{
    DetailedRowCells where;
    for (std::size_t index = 0; index < kDetailedColumnCount; ++index) {
        where.cells[index] = Model().RowRect(slot.top, slot.height, columns[index]);
    }
    where.name_pressed = Model().PressedName() == machine;
    where.status_pressed = Model().PressedStatus() == machine;
    where.part_pressed = Model().PressedPart() == machine;
    where.blink = Model().Blink();

    // The hold lasts until the row is drawn, because drawing reads the machine again. The time is
    // taken once the lock is held, so waiting for it does not age the value, and building and
    // drawing share that one moment.
    LockedMachine locked(Services().machines->GetMachine(machine));
    const Ticks now = NowTicks();
    DrawDetailedRow(canvas, where, BuildDetailedRow(locked, settings, now, TotalsOf(machine)), locked, now);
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
    // With only utilisation on, the heading names it; any of the other three flags makes it OEE,
    // even beside utilisation. With all four off there is no heading.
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
