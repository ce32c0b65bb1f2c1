#pragma once

#include "monitoring/table_dashboard/row_dashboard_wnd.h"
#include "monitoring/table_dashboard/table_dashboard_model.h"
#include "platform/core/drawing/canvas_font.h"

#include <filesystem>
#include <string>

namespace ovra {

class AppPathConfiguration;
class Canvas;
class DashboardMessageSink;
class DashboardSettingsGuard;
class MachineRegistry;

// What a table dashboard reads and whom it asks. Each outlives the window.
struct TableDashboardServices {
    AppPathConfiguration* folders = nullptr;     // required: "_TMP" and "_SETUP"
    MachineRegistry* machines = nullptr;         // required
    DashboardSettingsGuard* settings = nullptr;  // the dashboard font; null: the default font
    DashboardMessageSink* frame = nullptr;       // the clicks' receiver; null: clicks ask nothing
};

// The window the three table dashboards share (Detailed, Detailed Graph,
// Detailed Timeline): the machines and titles of "MonList.sys" as rows of
// equal height that a chosen number of rows fills, a vertical scroll bar, a
// one-second blink, clickable name, status and part-number cells whose
// requests go to the main frame, the font size dialog on the right button
// and a position file that puts the window back where the user left it.
//
// A derived dashboard supplies its position file's name, its columns and the
// painting of its rows and header band, and may keep data per listed machine
// (ListRead, MachineChanged, Tick); the model (TableDashboardModel) does the
// arithmetic. A top-level window without a parent: the frame's list keeps it
// alive.
class CTableDashboardWnd : public CRowDashboardWnd {
public:
    explicit CTableDashboardWnd(TableDashboardServices services);
    ~CTableDashboardWnd() override;

    // Reads the position file and the list, clamps the settings, lets the
    // dashboard read its machines (ListRead), starts the blink timer,
    // maximises the window when it was saved maximised, lays it out and
    // repaints.
    void Initialize();

    // Drains the events: one repaint when any named a listed machine
    // (MachineChanged first for each); a relayout request lays the window
    // out again first.
    void ProcessEvents() override;

    // Writes the position file: the outer frame rectangle in screen
    // coordinates, the multiplier, the item count, the scroll position and
    // `maximized`.
    void SavePosition(bool maximized) override;

    // The rows scaled to the client height, then the scroll bar.
    void Layout();
    // The cell, main-title (3x) and subtitle (2x) fonts from the dashboard
    // font at the multiplier's share of the base font height.
    void CreateFonts();
    // The machine whose cell of column 0 (name), 1 (status) or 2 (part
    // number) holds the client point; "none" elsewhere.
    MachineSpecifier HitTest(Point point, int column) const;

    const TableDashboardModel& Model() const { return model_; }
    TableDashboardModel& Model() { return model_; }
    const Font& CellFont() const { return cell_font_; }
    const Font& MainTitleFont() const { return main_title_font_; }
    const Font& SubtitleFont() const { return subtitle_font_; }
    std::filesystem::path PositionFile() const;

protected:
    // "mdpos.sys" and its twins in "_TMP".
    virtual std::string PositionFileName() const = 0;
    // Paints the rows and the header band over the titles already drawn; the
    // canvas has the background, a black pen and the cell font.
    virtual void DrawTable(Canvas& canvas, const Rect& client) = 0;
    // The list has been read and the settings clamped; the timer has not
    // started yet.
    virtual void ListRead() {}
    // A drained event named `machine`, which has a row.
    virtual void MachineChanged(const MachineSpecifier&) {}
    // The legend band and entry height the layout uses; before each layout.
    virtual TableRowUnits RowUnits() { return {}; }
    // The layout has placed the rows.
    virtual void LaidOut() {}

    const TableDashboardServices& Services() const { return services_; }

    void Render(Canvas& canvas, const Rect& client) override;
    void OnFontSizeDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void DrawTitles(Canvas& canvas, const Rect& client);

    TableDashboardServices services_;
    TableDashboardModel model_;
    Font cell_font_;
    Font main_title_font_;
    Font subtitle_font_;
};

}  // namespace ovra
