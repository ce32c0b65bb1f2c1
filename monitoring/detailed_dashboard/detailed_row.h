#pragma once

#include "foundation/color_text.h"
#include "foundation/time_ticks.h"
#include "machines/production/cycle_standard.h"
#include "machines/production/override_input.h"
#include "machines/production/override_values.h"
#include "monitoring/detailed_dashboard/detailed_columns.h"
#include "platform/core/drawing/rect.h"

#include <array>
#include <cstdint>
#include <string>

namespace ovra {

class Canvas;
class HistoryTotalsCache;
class LockedMachine;
struct DashboardSettings;
struct OeeDisplaySettings;

// Fixed colours of the Detailed Dashboard's cells.
inline constexpr ColorRef kDetailedBlue = 0xFF0000;   // name, part number and count cells
inline constexpr ColorRef kDetailedCyan = 0xFFFF00;   // job number cell

// What one row of the Detailed Dashboard shows, read from one locked machine
// at one moment. The state tile and the current-cycle gauge are drawn from
// the locked machine itself.
struct DetailedRow {
    std::u16string name;        // configured name, '\n', shift number (0 outside any shift)
    std::u16string part;        // part number, with '\n' and the operator when there is one
    std::u16string job;         // the current job number
    double oee = 0;             // availability x performance x quality
    ColorRef oee_color = 0;
    std::u16string oee_text;    // FormatOeeText
    std::u16string count;       // good parts, with a minus sign when negative
    std::int64_t last_cycle = 0;  // seconds, or the previous cycle rate in cycle-count mode
    std::u16string last_cycle_text;
    ColorRef last_cycle_color = 0;
    std::u16string elapsed;     // time in the current state, HH:MM:SS
    CycleStandard standard;
    OverrideInputs inputs;
    OverrideValues overrides;
};

// The OEE cell's colour: bad below the first limit, warning below the second,
// good from there on.
ColorRef OeeColor(const OeeDisplaySettings& settings, double oee);

// The last-cycle cell's colour for value `v` (seconds, or a rate in
// cycle-count mode) against `standard`: silver below the lower ignore limit;
// yellow below the band while a standard is set; green up to the band's top
// (or up to the upper ignore limit when long cycles count as good or no
// standard is set); silver above the upper ignore limit; orange in between,
// silver when no standard is set.
ColorRef LastCycleColor(std::int64_t v, const CycleStandard& standard);

// The row of `machine` at `now`, read through the caller's hold of its lock;
// the history's counts and OEE come from `totals`, which the caller keeps
// between paints.
DetailedRow BuildDetailedRow(const LockedMachine& machine, const DashboardSettings& settings, Ticks now,
                             HistoryTotalsCache& totals);

// Where a row's cells lie and which of its cells are pressed.
struct DetailedRowCells {
    std::array<Rect, kDetailedColumnCount> cells;
    bool name_pressed = false;
    bool status_pressed = false;
    bool part_pressed = false;
    bool blink = false;
};

// Paints the row: name, state tile, part number, the job number and OEE cells
// when their columns are shown, count, last cycle, the current cycle's gauge,
// the elapsed time (no fill) and the override gauges the machine has inputs
// for. `machine` is the locked machine the row was built from.
void DrawDetailedRow(Canvas& canvas, const DetailedRowCells& where, const DetailedRow& row,
                     const LockedMachine& machine, Ticks now);

}  // namespace ovra
