/*
 * Paints the nine columns common to both dashboards, once as the cells of a machine and once as
 * the headings above them. The cells come in as ready rectangles while the headings are built from
 * column spans and a top and bottom, so both line up when they stem from the same spans. Neither
 * function keeps state; cell texts and colours are worked out by the caller, except for the state
 * tile, which is read from the machine.
 */
#include "monitoring/shift_dashboards/shift_row_cells.h"

#include "monitoring/cells/cell_colors.h"
#include "monitoring/cells/shift_goal_bar.h"
#include "monitoring/cells/shift_timeline.h"
#include "monitoring/cells/state_cell.h"
#include "monitoring/cells/state_tile.h"
#include "monitoring/detailed_dashboard/detailed_row.h"
#include "monitoring/goals/shift_goal_rows.h"
#include "platform/core/drawing/canvas.h"
#include "remote/dashboard_settings.h"
#include "remote/department_shifts.h"

#include <string_view>

namespace ovra {

namespace {

const Rect& Cell(const ShiftRowCells& where, ShiftColumn column)
{
    return where.cells[static_cast<std::size_t>(column)];
}

}  // namespace

void DrawShiftRowCells(Canvas& canvas, const ShiftRowCells& where, const DetailedRow& row,
                       const ShiftSlotRowData& shifts, const LockedMachine& machine)
{
    DrawStateCell(canvas, Cell(where, ShiftColumn::kName), row.name, kDetailedBlue, kCellWhite, !where.name_pressed);
    DrawMachineStateTile(canvas, Cell(where, ShiftColumn::kStatus), machine, where.status_pressed, where.blink);
    DrawStateCell(canvas, Cell(where, ShiftColumn::kPartNumber), row.part, kDetailedBlue, kCellWhite,
                  !where.part_pressed);
    // A hidden column is 0 wide, so its rectangle is empty and its cell is left out.
    if (const Rect& job = Cell(where, ShiftColumn::kJobNumber); !job.IsEmpty()) {
        DrawStateCell(canvas, job, row.job, kDetailedCyan, kCellBlack, true);
    }
    if (const Rect& oee = Cell(where, ShiftColumn::kOee); !oee.IsEmpty()) {
        DrawStateCell(canvas, oee, row.oee_text, row.oee_color, std::nullopt, true, DT_WORDBREAK);
    }
    DrawStateCell(canvas, Cell(where, ShiftColumn::kShiftGoal), shifts.goal_text, kDetailedBlue, kCellWhite, true);
    for (int slot = 0; slot < kShiftSlots; ++slot) {
        // The three shift columns follow one another in ShiftColumn, so slot 0 maps to 6, kShift1,
        // and slot 2 to 8, kShift3.
        const auto column = static_cast<ShiftColumn>(static_cast<int>(ShiftColumn::kShift1) + slot);
        const auto k = static_cast<std::size_t>(slot);
        DrawStateCell(canvas, Cell(where, column), shifts.slot_texts[k], shifts.slot_colors[k], std::nullopt, true);
    }
}

void DrawShiftRowHeaders(Canvas& canvas, const DetailedTimelineColumns& columns, int top, int bottom,
                         const DashboardSettings& settings, const DepartmentShiftList* departments,
                         ColorRef background, Ticks now)
{
    const auto rect = [&](ShiftColumn column) {
        const ColumnSpan span = ColumnOf(columns, column);
        return Rect{span.left, top, span.right, bottom};
    };
    const auto header = [&](ShiftColumn column, std::u16string_view text) {
        DrawStateCell(canvas, rect(column), text, background, std::nullopt, false, DT_WORDBREAK);
    };
    const OeeDisplaySettings& oee = settings.oee;
    // Any of the three parts makes the heading OEE, even with utilization on; the utilization
    // heading needs all three off.
    const bool oee_parts = oee.show_availability || oee.show_performance || oee.show_quality;
    header(ShiftColumn::kName, u"MACHINE NAME");
    header(ShiftColumn::kStatus, u"STATUS");
    header(ShiftColumn::kPartNumber, u"PART NUMBER");
    if (settings.show_job_number) {
        header(ShiftColumn::kJobNumber, u"JOB NUMBER");
    }
    // Has to match the condition under which the column gets a width, or a heading would be drawn
    // into an empty column or be missing over a filled one.
    if (oee_parts || oee.show_utilization) {
        header(ShiftColumn::kOee, oee_parts ? u"OEE [%]" : u"UTILIZATION [%]");
    }
    DrawShiftGoalBar(canvas, rect(ShiftColumn::kShiftGoal), settings, background, std::nullopt);
    // Declared outside the next line's conditional because plans may refer to it until the loop
    // ends.
    const DepartmentShiftList no_plan;
    const DepartmentShiftList& plans = departments != nullptr ? *departments : no_plan;
    for (int shift = 0; shift < kShiftSlots; ++shift) {
        const auto column = static_cast<ShiftColumn>(static_cast<int>(ShiftColumn::kShift1) + shift);
        DrawShiftTimeline(canvas, rect(column), shift, plans, ShiftTimelineColors{background, {}, {}}, now);
    }
}

}  // namespace ovra
