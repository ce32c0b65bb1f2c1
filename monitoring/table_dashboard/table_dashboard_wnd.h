#pragma once

#include "monitoring/dashboards/dashboard_wnd.h"
#include "monitoring/table_dashboard/table_dashboard_model.h"
#include "foundation/color_text.h"
#include "platform/core/drawing/canvas_font.h"

#include <QImage>

#include <filesystem>
#include <string>

class QScrollBar;
class QTimer;

namespace ovra {

class AppPathConfiguration;
class Canvas;
class DashboardMessageSink;
class DashboardSettingsGuard;
class MachineRegistry;
class ScrollBarAdapter;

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
// painting of its rows and header band; the model (TableDashboardModel) does
// the arithmetic. A top-level window without a parent: the frame's list
// keeps it alive.
class CTableDashboardWnd : public CDashboardWnd {
    Q_OBJECT

public:
    static constexpr int kBlinkMilliseconds = 1000;  // timer 1

    explicit CTableDashboardWnd(TableDashboardServices services);
    ~CTableDashboardWnd() override;

    // Reads the position file and the list, clamps the settings, starts the
    // blink timer, maximises the window when it was saved maximised, lays it
    // out and repaints.
    void Initialize();

    // Drains the events: one repaint when any named a listed machine; a
    // relayout request lays the window out again first.
    void ProcessEvents() override;

    // Writes the position file: the outer frame rectangle in screen
    // coordinates, the multiplier, the item count, the scroll position and
    // `maximized`.
    void SavePosition(bool maximized);

    // The rows scaled to the client height, then the scroll bar.
    void Layout();
    // The cell, main-title (3x) and subtitle (2x) fonts from the dashboard
    // font at the multiplier's share of the base font height.
    void CreateFonts();
    void UpdateScrollBar();
    // The machine whose cell of column 0 (name), 1 (status) or 2 (part
    // number) holds the client point; "none" elsewhere.
    MachineSpecifier HitTest(Point point, int column) const;

    // Timer 1: the blink phase turns and the window repaints.
    void OnTimer();
    // Invalidates the whole client and paints it at once.
    void Repaint();

    // The client area: the window without its scroll bar.
    Rect ClientRect() const;
    // What the window paints, into an image of its client size.
    QImage RenderImage();

    const TableDashboardModel& Model() const { return model_; }
    TableDashboardModel& Model() { return model_; }
    const Font& CellFont() const { return cell_font_; }
    const Font& MainTitleFont() const { return main_title_font_; }
    const Font& SubtitleFont() const { return subtitle_font_; }
    ColorRef BackgroundColor() const { return background_; }
    QScrollBar& VerticalScrollBar() const { return *scroll_bar_; }
    std::filesystem::path PositionFile() const;

protected:
    // "mdpos.sys" and its twins in "_TMP".
    virtual std::string PositionFileName() const = 0;
    // The name, status and part-number columns across the client, as the
    // rows are painted.
    virtual ClickColumns Columns(const Rect& client) const = 0;
    // Paints the rows and the header band over the titles already drawn; the
    // canvas has the background, a black pen and the cell font.
    virtual void DrawTable(Canvas& canvas, const Rect& client) = 0;

    const TableDashboardServices& Services() const { return services_; }

    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Render(Canvas& canvas, const Rect& client);
    void DrawTitles(Canvas& canvas, const Rect& client);
    void OnFontSizeDialog();
    void Post(const DashboardRequest& request);

    TableDashboardServices services_;
    TableDashboardModel model_;
    ColorRef background_;  // COLOR_MENU when the window was made
    Font cell_font_;
    Font main_title_font_;
    Font subtitle_font_;
    QScrollBar* scroll_bar_;
    ScrollBarAdapter* scroll_adapter_;
    QTimer* blink_timer_;
};

}  // namespace ovra
