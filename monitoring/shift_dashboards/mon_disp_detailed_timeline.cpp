/*
 * Paints one entry per listed machine, a row of cells with a strip per shift history below it, and
 * keeps a legend and a header band at the top. Loading and painting are kept apart: RowsLoaded
 * works out the states of each changed history into row_states_, and CollectLegend merges them
 * whenever the legend is measured in RowUnits or painted in DrawTable. The arrays rows_ and
 * row_states_ share the slot index of the machine list, so an index taken from one is valid in the
 * other. DrawTable paints cells first, strips second and the band last, each over what came
 * before.
 */
#include "monitoring/shift_dashboards/mon_disp_detailed_timeline.h"

#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/charts/legend_builders.h"
#include "monitoring/charts/legend_drawing.h"
#include "monitoring/charts/state_timeline.h"
#include "monitoring/detailed_dashboard/detailed_row.h"
#include "monitoring/shift_dashboards/shift_row_cells.h"
#include "monitoring/shift_dashboards/shift_strips.h"
#include "platform/core/drawing/canvas.h"

#include <fmt/format.h>

namespace ovra {

namespace {

constexpr ColorRef kStripBackground = 0x000000;
constexpr ColorRef kStripNumber = 0xFFFFFF;
constexpr int kStripNumberIndent = 20;  // pixels

}  // namespace

CMonDispDetailedTimeline::CMonDispDetailedTimeline(ShiftDashboardServices services) : CShiftDashboardWnd(services)
{
    setWindowTitle(QString::fromUtf8(kWindowText));
}

DetailedTimelineColumns CMonDispDetailedTimeline::ColumnEdges(const Rect& client) const
{
    return ComputeDetailedTimelineColumns(CurrentSettings(), client);
}

ClickColumns CMonDispDetailedTimeline::Columns(const Rect& client) const
{
    return ShiftClickColumns(ColumnEdges(client));
}

StateLegend CMonDispDetailedTimeline::CollectLegend() const
{
    StateLegend legend;
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        if (!rows_[index]) {
            continue;
        }
        for (const auto& slot : row_states_[index]) {
            if (slot) {
                for (const StateLegendEntry& entry : slot->states) {
                    legend.Add(entry.name, entry.color);
                }
            }
        }
    }
    return legend;
}

void CMonDispDetailedTimeline::RowsLoaded(const Loaded& loaded)
{
    // One time for the whole pass, so every history rebuilt here is read up to the same moment.
    const Ticks now = NowTicks();
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        if (!loaded.test(index)) {
            continue;
        }
        auto& kept = row_states_[index];
        if (!rows_[index]) {
            kept = {};
            continue;
        }
        const DetailedTimelineRow& row = *rows_[index];
        for (std::size_t k = 0; k < kept.size(); ++k) {
            if (!row.histories[k]) {
                kept[k].reset();
            } else if (!kept[k] || kept[k]->revision != row.history_revisions[k]) {
                // A new object starts with an empty legend, so states that only the previous
                // history had drop out; an unchanged revision skips this pass over the history.
                DetailedTimelineSlotStates& slot = kept[k].emplace();
                slot.revision = row.history_revisions[k];
                AddMachineStatesToLegend(slot.states, Services().machines->GetMachine(SlotMachine(index)),
                                         row.histories[k].get(), now);
            }
        }
    }
}

// The legend height follows from the states kept by RowsLoaded: 6 states give (6 + 4) / 5 = 2
// lines and 60 units, no states give 0 lines and no legend band.
TableRowUnits CMonDispDetailedTimeline::RowUnits()
{
    // Five entries a legend line.
    const auto lines = static_cast<int>((CollectLegend().size() + 4) / 5);
    return {lines * kLegendLineUnits, kEntryUnits};
}

void CMonDispDetailedTimeline::LaidOut()
{
    const auto& listed = Model().List().machine_slots;
    for (std::size_t index = 0; index < listed.size(); ++index) {
        if (listed[index] && rows_[index]) {
            rows_[index]->top = listed[index]->top;
            rows_[index]->height = Model().RowHeight();
            rows_[index]->band_height = listed[index]->height;
        }
    }
}

void CMonDispDetailedTimeline::DrawTable(Canvas& canvas, const Rect& client)
{
    const DashboardSettings settings = CurrentSettings();
    // Computed from the copy above rather than through ColumnEdges, which would take the settings
    // again: cells and headers then agree even if the settings are replaced during the paint.
    const DetailedTimelineColumns columns = ComputeDetailedTimelineColumns(settings, client);
    const Ticks now = NowTicks();
    const int row_height = Model().RowHeight();
    const auto& listed = Model().List().machine_slots;
    for (std::size_t index = 0; index < listed.size(); ++index) {
        const auto& slot = listed[index];
        if (!slot || slot->height <= 0 || !rows_[index]) {
            continue;
        }
        // Comes before the lock, so entries scrolled out of view cost neither a lock nor a row
        // build.
        if (!Intersects(Model().RowRect(slot->top, slot->height, {client.left, client.right}), client)) {
            continue;  // nothing of the entry would show
        }
        const MachineSpecifier machine = SlotMachine(index);
        ShiftRowCells where;
        // An entry lower than a cell row cuts its cells: a row height of 40 in an entry of 25
        // gives cells 25 high.
        for (std::size_t column = 0; column < where.cells.size(); ++column) {
            where.cells[column] = Model().RowRect(slot->top, std::min(row_height, slot->height), columns[column]);
        }
        where.name_pressed = Model().PressedName() == machine;
        where.status_pressed = Model().PressedStatus() == machine;
        where.part_pressed = Model().PressedPart() == machine;
        where.blink = Model().Blink();
        // Held to the end of this pass of the loop, because both the row text and the state tile
        // are taken from the machine and must show the same moment.
        LockedMachine locked(Services().machines->GetMachine(machine));
        DrawShiftRowCells(canvas, where, BuildDetailedRow(locked, settings, now, TotalsOf(machine)), *rows_[index],
                          locked);
    }
    // Runs after the loop above has released its locks, since DrawStrips takes its own.
    for (std::size_t index = 0; index < listed.size(); ++index) {
        if (listed[index] && listed[index]->height > 0 && rows_[index]) {
            DrawStrips(canvas, client, index, *listed[index]);
        }
    }

    // The legend and the header band stay at the top, over whatever scrolled
    // beneath them.
    const int legend_height = Model().LegendHeight();
    canvas.FillSolidRect({client.left, client.top, client.right, client.top + legend_height + row_height},
                         BackgroundColor());
    DrawStateLegend(canvas, CollectLegend(), {client.left, client.top, client.right, client.top + legend_height});
    DrawShiftRowHeaders(canvas, columns, client.top + legend_height, client.top + legend_height + row_height,
                        settings, ShiftServices().departments, BackgroundColor(), now);
}

// Expects rows_[index] to exist; DrawTable checks it before the call.
void CMonDispDetailedTimeline::DrawStrips(Canvas& canvas, const Rect& client, std::size_t index,
                                          const MonitoringSlot& slot)
{
    // Same cut as for the cells, so the strips begin where these end: in an entry of 100 with a
    // row height of 40 they share the lower 60.
    const int row_height = std::min(Model().RowHeight(), slot.height);
    const Rect entry = Model().RowRect(slot.top, slot.height, {client.left, client.right});
    const Rect band{entry.left, entry.top + row_height, entry.right, entry.bottom};
    if (!Intersects(band, client)) {
        return;
    }
    const ShiftSlotRowData& shifts = *rows_[index];
    for (const ShiftStrip& strip : PlanShiftStrips(shifts, band)) {
        LockedMachine locked(Services().machines->GetMachine(SlotMachine(index)));
        const MonitoringConfiguration& monitoring = locked.RawConfiguration().monitoring;
        ScopedCanvasState state(canvas);
        canvas.FillSolidRect(strip.rect, kStripBackground);
        canvas.SetBkColor(BackgroundColor());
        canvas.SetTextColor(0x000000);
        // PlanShiftStrips returns only slots whose history exists, so the pointer can be followed
        // without a check.
        StateTimelineArguments args(*shifts.histories[static_cast<std::size_t>(strip.slot)], monitoring.states);
        args.visible = strip.rect;
        args.draw_frame = false;
        args.override_inputs = {monitoring.feed_override_input, monitoring.spindle_override_input,
                                monitoring.rapid_override_input};
        args.t0 = strip.start;
        args.t1 = strip.end;
        DrawStateTimeline(canvas, args);
        canvas.SetTextColor(kStripNumber);
        canvas.SetBkMode(BackgroundMode::kTransparent);
        // Digits are ASCII, so widening each char gives valid UTF-16.
        const std::string number = fmt::format("{}", strip.slot + 1);
        canvas.DrawText(strip.rect.Offset(kStripNumberIndent, 0), std::u16string(number.begin(), number.end()),
                        DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
}

}  // namespace ovra
