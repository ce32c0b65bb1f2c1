#pragma once

#include "foundation/color_text.h"
#include "foundation/time_ticks.h"
#include "monitoring/shift_dashboards/shift_dashboard_columns.h"

#include <array>

namespace ovra {

class Canvas;
class DepartmentShiftList;
class LockedMachine;
struct DashboardSettings;
struct DetailedRow;
struct ShiftSlotRowData;

// Where the cells of columns 0-8 of a machine row lie, and which are pressed.
struct ShiftRowCells {
    std::array<Rect, kDetailedTimelineColumnCount> cells;
    bool name_pressed = false;
    bool status_pressed = false;
    bool part_pressed = false;
    bool blink = false;
};

// Columns 0-8 of a detailed graph or timeline row: the name and shift number
// on blue (sunken while pressed), the state tile, the part number and
// operator on blue, the job number on cyan and the OEE cell when their
// columns are shown, the goal text on blue and the three slot texts on
// their slot colours. `machine` is the locked machine `row` was built from.
void DrawShiftRowCells(Canvas& canvas, const ShiftRowCells& where, const DetailedRow& row,
                       const ShiftSlotRowData& shifts, const LockedMachine& machine);

// The header cells of columns 0-8 from `top` to `bottom` on `background`:
// "MACHINE NAME", "STATUS", "PART NUMBER", "JOB NUMBER" (when shown), "OEE
// [%]" or "UTILIZATION [%]" (when shown), the shift goal heading and the
// headings of shifts 1-3 from the first department's plan (`departments`
// null: no plan).
void DrawShiftRowHeaders(Canvas& canvas, const DetailedTimelineColumns& columns, int top, int bottom,
                         const DashboardSettings& settings, const DepartmentShiftList* departments,
                         ColorRef background, Ticks now);

}  // namespace ovra
