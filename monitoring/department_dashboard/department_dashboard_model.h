#pragma once

#include "foundation/time_ticks.h"
#include "machines/registry/machine_specifier.h"
#include "monitoring/table_dashboard/dashboard_messages.h"
#include "monitoring/table_dashboard/pressed_cells.h"
#include "monitoring/table_dashboard/table_dashboard_model.h"
#include "platform/core/drawing/rect.h"
#include "platform/core/drawing/scroll_model.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

struct ShiftSchedule;

// One server-0 machine as RebuildRows reads it under its lock.
struct DepartmentMachineState {
    MachineSpecifier machine;
    std::string state_name;  // the name of its current state's definition (UTF-8)
    Ticks since = 0;         // MachineHistory::CurrentStatusSince
};

// A row of the department dashboard.
struct DepartmentRow {
    MachineSpecifier machine;
    Ticks since = 0;

    friend bool operator==(const DepartmentRow&, const DepartmentRow&) = default;
};

// The machines whose state name equals one of `watched` byte for byte, in a
// stable sort by `since`: newest first, or oldest first. Machines that
// entered their states at the same time keep the order of `machines` (group
// and channel order) in both directions.
std::vector<DepartmentRow> SelectDepartmentRows(const std::vector<DepartmentMachineState>& machines,
                                                const std::vector<std::string>& watched, bool oldest_first);

// Where the rows lie in the client, before scrolling.
struct DepartmentLayout {
    int row_height = 0;
    int header_top = 0;       // the header row lies directly below the drop-down list
    int first_row_top = 0;    // list height + row height
    int content_height = 0;   // list height + row height x (rows + 1); 0 when all fits
    std::optional<int> font_base;  // 8 x row height / 25, only when there is a row
};

// The rows scaled to the height the drop-down list leaves: with item count 0
// every row and the header fill it (divisor rows x 30 + 4), else
// max(13, min(item count, machine count)) rows do (divisor N x 30).
DepartmentLayout LayoutDepartmentRows(int list_height, int client_height, int rows, int item_count,
                                      int machine_count);

// Five columns of equal width across the client ("MACHINE NAME", "STATUS",
// "PART NUMBER", "TIMESTAMP", "ELAPSED"): each the rounded fifth, the last
// takes what is left.
using DepartmentColumns = std::array<ColumnSpan, 5>;

// Columns 0-2: the name, status and part-number cells.
constexpr ClickColumns DepartmentClickColumns(const DepartmentColumns& columns)
{
    return {columns[0], columns[1], columns[2]};
}
DepartmentColumns ComputeDepartmentColumns(const Rect& client);

// The cell texts.
std::u16string DepartmentNameText(std::string_view name, int shift_number);       // "{}\n{}"
std::u16string DepartmentPartText(std::string_view part, std::string_view user);  // operator on line 2 when set
std::u16string DepartmentTimestampText(Ticks since);                              // "{:%F %T}" UTC, floored
std::u16string DepartmentElapsedText(Ticks now, Ticks since);                     // FormatClockTime, ':'
// Shift index + 1 of the time in the schedule; 0 outside the shifts.
int DepartmentShiftNumber(const ShiftSchedule& schedule, Ticks now);

// What the font dialog gave, applied: the multiplier; with show-all item
// count 0, else the count entered, raised to 13 when 1-12 (not capped at the
// machine count); the order.
struct DepartmentViewSettings {
    int font_multiplier = 100;
    int item_count = 0;
    bool oldest_first = false;
};
DepartmentViewSettings ApplyDepartmentFontDialog(int font_multiplier, int item_count, bool show_all,
                                                 bool oldest_first);

// What CMonDispDepartment computes apart from the window: its settings, rows
// and layout, scrolling, pressed cells and the clicks they make, the blink.
class DepartmentDashboardModel final : public RowDashboardInput {
public:
    static constexpr int kRowStep = 30;  // pixels; also the scroll line and page
    static constexpr int kMinMultiplier = 25;
    static constexpr int kMaxMultiplier = 400;
    static constexpr int kMinItemCount = 13;

    const DepartmentViewSettings& Settings() const { return settings_; }
    void SetSettings(const DepartmentViewSettings& settings) { settings_ = settings; }
    // The multiplier held to 25-400; a non-zero item count below 13 raised to 13.
    void ClampSettings();

    void SetMachineCount(int count) { machine_count_ = count; }
    int MachineCount() const { return machine_count_; }

    void SetRows(std::vector<DepartmentRow> rows) { rows_ = std::move(rows); }
    const std::vector<DepartmentRow>& Rows() const { return rows_; }

    // Lays the rows out and sets the scroll range: the largest position shows
    // the last row at the bottom of the client.
    void Layout(int list_height, int client_height);
    const DepartmentLayout& CurrentLayout() const { return layout_; }
    int FontBase() const { return font_base_; }
    // The row font's character height: multiplier x font base / 100.
    int RowFontHeight() const;

    int ScrollMaximum() const { return scroll_maximum_; }
    int ScrollPosition() const { return scroll_.Position(); }
    ScrollModel& ScrollBar() override { return scroll_; }
    const ScrollModel& ScrollBar() const override { return scroll_; }
    // The range 0..maximum, a page of 30, the position lowered to the maximum.
    void UpdateScrollBar() override;
    void Wheel(int wheel_delta) override;

    // The row at `index` across `span`, moved up by the scroll position.
    Rect RowRect(std::size_t index, ColumnSpan span) const;
    // The machine of the first row whose cell in `span` holds the point.
    MachineSpecifier HitTest(Point point, ColumnSpan span) const;
    void Press(Point point, const ClickColumns& columns) override;
    void Press(Point point, const DepartmentColumns& columns);
    // The request when the button comes up on the cell it went down on (name,
    // then status, then part number; Ctrl on the name opens a monitoring
    // file); the pressed cells are cleared.
    std::optional<DashboardRequest> Release(Point point, const ClickColumns& columns, bool ctrl) override;
    std::optional<DashboardRequest> Release(Point point, const DepartmentColumns& columns, bool ctrl);
    const MachineSpecifier& PressedName() const { return pressed_.Name(); }
    const MachineSpecifier& PressedStatus() const { return pressed_.Status(); }
    const MachineSpecifier& PressedPart() const { return pressed_.Part(); }

    void ToggleBlink() override { blink_ = !blink_; }
    bool Blink() const { return blink_; }

private:
    DepartmentViewSettings settings_;
    int machine_count_ = 0;
    std::vector<DepartmentRow> rows_;
    DepartmentLayout layout_;
    int font_base_ = 0;  // 0 until a layout placed a row
    int scroll_maximum_ = 0;
    ScrollModel scroll_;
    PressedCells pressed_;  // the cells the left button went down on
    bool blink_ = false;
};

}  // namespace ovra
