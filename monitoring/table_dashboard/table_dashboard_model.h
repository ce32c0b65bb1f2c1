#pragma once

#include "machines/registry/machine_specifier.h"
#include "monitoring/table_dashboard/monitoring_list.h"
#include "monitoring/table_dashboard/pressed_cells.h"
#include "monitoring/table_dashboard/row_dashboard_input.h"

#include <optional>

namespace ovra {

struct DashboardPosition;

// How a table dashboard's entries are laid out, in units before scaling:
// the legend band above the header band, and the height of a machine entry
// (its cell row is kRowStep tall; the rest is the strip band below it).
struct TableRowUnits {
    int legend = 0;
    int entry = 30;
};

// What a table dashboard window (CTableDashboardWnd) computes, apart from the
// window: its list, rows scaled to fill the client, scrolling, the pressed
// cells and the clicks they make, the blink phase and which machine events
// concern it. Plain arithmetic; the window paints and forwards input.
class TableDashboardModel final : public RowDashboardInput {
public:
    static constexpr int kFirstRowTop = 33;      // pixels before scaling: the header band above
    static constexpr int kRowStep = 30;          // pixels before scaling; also the scroll line and page
    static constexpr int kMinMultiplier = 25;    // percent
    static constexpr int kMaxMultiplier = 400;   // percent
    static constexpr int kDefaultMultiplier = 100;

    // The list as read at Initialize; the layout sets the tops and heights.
    void SetList(MonitoringList list) { list_ = std::move(list); }
    const MonitoringList& List() const { return list_; }

    // A position file's multiplier and item count replace the model's.
    void TakeSettings(const DashboardPosition& position);
    // The multiplier held to 25-400, the item count to the machine count.
    void ClampSettings();

    // Orders the rows by line number, walks them from the first line until a
    // line number has no entry, and scales them so that `item count` entries
    // (or, with 0, every placed entry, the legend and the header) fill
    // `client_height`. A machine slot's height is its whole entry (the cell
    // row is RowHeight tall). Sets the row and legend heights, the base font
    // height (when a row was placed) and the scroll maximum.
    void Layout(int client_height, TableRowUnits units = {});
    // The scroll range 0..maximum with a page of 30; the position lowered to
    // the maximum. The window shows the bar while the maximum is above 0.
    void UpdateScrollBar() override;

    // A scroll-bar request; false for the end of scrolling (no repaint).
    bool Scroll(ScrollRequest request, int thumb = 0);
    // The wheel: position - delta within 0..maximum.
    void Wheel(int wheel_delta) override;

    // The machine whose cell in `column` holds `point`: slots in index order,
    // rows moved up by the scroll position, the cell row only (not a strip
    // band below it); "none" (group and channel 255).
    MachineSpecifier HitTest(Point point, ColumnSpan column) const;
    // Left button down: the pressed cells are the hits in the three columns.
    void Press(Point point, const ClickColumns& columns) override;
    // Left button up: the request when the button comes up on the cell it
    // went down on (name first, then status, then part number; Ctrl on the
    // name opens a monitoring file instead); the pressed cells are cleared.
    std::optional<DashboardRequest> Release(Point point, const ClickColumns& columns, bool ctrl) override;

    // Whether a machine event concerns this window: a listed machine of
    // server 0.
    bool Shows(const MachineSpecifier& machine) const { return list_.HasSlot(machine); }

    void ToggleBlink() override { blink_ = !blink_; }
    bool Blink() const { return blink_; }

    int FontMultiplier() const { return font_multiplier_; }
    int ItemCount() const { return item_count_; }
    void SetFontMultiplier(int multiplier) { font_multiplier_ = multiplier; }
    void SetItemCount(int count) { item_count_ = count; }
    int MachineCount() const { return list_.machine_count; }

    int RowHeight() const { return row_height_; }
    // The legend band's height above the header band; 0 without a legend.
    int LegendHeight() const { return legend_height_; }
    int BaseFontHeight() const { return base_font_height_; }
    // The cell font's character height: multiplier x base font height / 100.
    int CellFontHeight() const;
    int ScrollMaximum() const { return scroll_maximum_; }
    int ScrollPosition() const { return scroll_.Position(); }
    const ScrollModel& ScrollBar() const override { return scroll_; }
    ScrollModel& ScrollBar() override { return scroll_; }

    const MachineSpecifier& PressedName() const { return pressed_.Name(); }
    const MachineSpecifier& PressedStatus() const { return pressed_.Status(); }
    const MachineSpecifier& PressedPart() const { return pressed_.Part(); }

    // A title's or slot's rectangle on the client, moved up by the scroll
    // position, across `span`.
    Rect RowRect(int top, int height, ColumnSpan span) const;

private:
    MonitoringList list_;
    int font_multiplier_ = kDefaultMultiplier;  // percent, 25-400 after ClampSettings
    int item_count_ = 0;                        // rows that fill the window; 0 shows all
    int row_height_ = 0;                        // pixels; also the header band's height
    int legend_height_ = 0;                     // pixels
    int base_font_height_ = 0;                  // pixels; 0 until a layout placed a row
    int scroll_maximum_ = 0;                    // pixels; 0 when everything fits
    ScrollModel scroll_;                        // position: the rows' scroll offset in pixels
    PressedCells pressed_;  // the cells the left button went down on
    bool blink_ = false;                        // toggled once a second
};

}  // namespace ovra
