/*
 * Paints the dashboard that shows each machine as a row of cells with a state pie at its end. The
 * base window's model supplies layout, scrolling, pressed cells and blink phase, while rows_ holds
 * the loaded shift data. DrawTable paints the visible rows first, each under its machine's lock,
 * and the header band last.
 */
#include "monitoring/shift_dashboards/mon_disp_detailed_graph.h"

#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/cells/state_cell.h"
#include "monitoring/charts/state_pie.h"
#include "monitoring/detailed_dashboard/detailed_row.h"
#include "monitoring/shift_dashboards/shift_row_cells.h"
#include "platform/core/drawing/canvas.h"

#include <algorithm>

namespace ovra {

namespace {

// The pie sits this far inside its cell; the raised edge goes round the cell.
constexpr int kPieInset = 3;
// The pie's figure sits in its centre disc, a quarter of the cell's height
// across: in the cell font a figure such as "87.5" would be cut at both
// sides, in half of it the figure fits.
constexpr int kPieFontDivisor = 2;

DetailedTimelineColumns CellColumns(const DetailedGraphColumns& columns)
{
    // Only the leading edges are taken, as many as the cell drawing code knows. This relies on
    // both column arrays starting with the same columns in the same order.
    DetailedTimelineColumns cells{};
    std::copy_n(columns.begin(), cells.size(), cells.begin());
    return cells;
}

}  // namespace

CMonDispDetailedGraph::CMonDispDetailedGraph(ShiftDashboardServices services) : CShiftDashboardWnd(services)
{
    setWindowTitle(QString::fromUtf8(kWindowText));
}

DetailedGraphColumns CMonDispDetailedGraph::ColumnEdges(const Rect& client) const
{
    return ComputeDetailedGraphColumns(CurrentSettings(), client);
}

ClickColumns CMonDispDetailedGraph::Columns(const Rect& client) const
{
    return ShiftClickColumns(ColumnEdges(client));
}

void CMonDispDetailedGraph::LaidOut()
{
    const auto& listed = Model().List().machine_slots;
    for (std::size_t index = 0; index < listed.size(); ++index) {
        // A machine needs both a place in the layout and a row object; a row that is no longer
        // listed keeps its last position.
        if (listed[index] && rows_[index]) {
            rows_[index]->top = listed[index]->top;
            rows_[index]->height = listed[index]->height;
        }
    }
}

void CMonDispDetailedGraph::DrawTable(Canvas& canvas, const Rect& client)
{
    const DashboardSettings settings = CurrentSettings();
    const DetailedGraphColumns columns = ComputeDetailedGraphColumns(settings, client);
    // One clock reading and one copy of the settings serve the whole paint, so all rows and the
    // headers agree on the time.
    const Ticks now = NowTicks();
    // A cell font height of 24, for example, gives a pie font height of 12.
    const Font pie_font = Font::WithCharacterHeight(settings.dashboard_font, Model().CellFontHeight() / kPieFontDivisor);
    const auto& listed = Model().List().machine_slots;
    for (std::size_t index = 0; index < listed.size(); ++index) {
        const auto& slot = listed[index];
        // Skips machines that are not listed, have no height, or have no row object, which is
        // dereferenced below.
        if (!slot || slot->height <= 0 || !rows_[index]) {
            continue;
        }
        if (!Intersects(Model().RowRect(slot->top, slot->height, {client.left, client.right}), client)) {
            continue;  // nothing of it would show: neither locked nor drawn
        }
        const MachineSpecifier machine = SlotMachine(index);
        ShiftRowCells where;
        for (std::size_t column = 0; column < where.cells.size(); ++column) {
            where.cells[column] = Model().RowRect(slot->top, slot->height, columns[column]);
        }
        where.name_pressed = Model().PressedName() == machine;
        where.status_pressed = Model().PressedStatus() == machine;
        where.part_pressed = Model().PressedPart() == machine;
        where.blink = Model().Blink();

        // Held until the end of this iteration, so the cells and the pie show the same state of
        // the machine. Each machine is locked in turn, never two at once by this loop.
        LockedMachine locked(Services().machines->GetMachine(machine));
        // The cells and the pie share this cache, so it is fetched once and passed to both.
        HistoryTotalsCache& totals = TotalsOf(machine);
        DrawShiftRowCells(canvas, where, BuildDetailedRow(locked, settings, now, totals), *rows_[index], locked);
        const Rect graph = Model().RowRect(slot->top, slot->height, ColumnOf(columns, ShiftColumn::kGraph));
        {
            // The scope confines the smaller pie font to the pie; the next row's cells need the
            // font that was selected before.
            ScopedCanvasState state(canvas);
            canvas.SelectFont(pie_font);
            DrawMachineStatePie(canvas, graph.Deflated(kPieInset, kPieInset), locked, totals,
                                StatePieOptions{settings.oee, true}, false, Model().Blink(), now, GraphBackground());
        }
        canvas.DrawEdge(graph, EdgeKind::kRaised);
    }

    const int band = Model().RowHeight();
    // Filled after the rows, because a row scrolled partly under the header would otherwise show
    // through it.
    canvas.FillSolidRect({client.left, client.top, client.right, client.top + band}, BackgroundColor());
    DrawShiftRowHeaders(canvas, CellColumns(columns), client.top, client.top + band, settings,
                        ShiftServices().departments, BackgroundColor(), now);
    const ColumnSpan graph = ColumnOf(columns, ShiftColumn::kGraph);
    // The shared header routine gets only the cell columns, so the pie column's heading is drawn
    // here.
    DrawStateCell(canvas, {graph.left, client.top, graph.right, client.top + band}, u"GRAPH", BackgroundColor(),
                  std::nullopt, false, DT_WORDBREAK);
}

}  // namespace ovra
