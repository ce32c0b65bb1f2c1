#pragma once

#include "monitoring/dashboards/dashboard_wnd.h"
#include "monitoring/timeline_dashboard/timeline_dashboard_model.h"
#include "foundation/color_text.h"
#include "platform/core/drawing/canvas_font.h"

#include <QCursor>
#include <QImage>

#include <filesystem>
#include <optional>
#include <string>

class QAction;
class QMenuBar;
class QScrollBar;
class QTimer;

namespace ovra {

class AppPathConfiguration;
class Canvas;
class DashboardSettingsGuard;
class MachineRegistry;
class ScrollBarAdapter;
class StateLegend;
class TimelineCanvas;
struct TimelineRow;

// What the timeline dashboard reads. Each outlives the window.
struct TimelineDashboardServices {
    AppPathConfiguration* folders = nullptr;     // required: "_TMP" and "_SETUP"
    MachineRegistry* machines = nullptr;         // required
    DashboardSettingsGuard* settings = nullptr;  // the font and the row switches; null: the defaults
};

// The Timeline Dashboard: for every machine of "MonList.sys" a text line
// (name, shift, counts, OEE, cycle) over its state timeline, all on one time
// axis from the earliest recorded state to now, with the list's titles
// between groups, the states' legend above and the axis below. It follows
// the machines every second until "Stop &Refresh"; frozen, a drag over the
// timelines zooms into that span ("&Undo zoom" goes back) and a click on a
// legend entry shows that state alone. The right button opens the font size
// dialog; "mtpos.SYS" keeps the place, the size and the settings.
//
// The window holds the menu bar, a canvas for the client area and its
// vertical scroll bar; TimelineDashboardModel does the arithmetic. A
// top-level window without a parent: the frame's list keeps it alive.
class CMonDispTimeLine : public CDashboardWnd {
public:
    static constexpr int kCommand = 32950;           // "&Timeline Dashboard"
    static constexpr int kToggleRefreshCommand = 32974;
    static constexpr int kUndoZoomCommand = 32975;
    static constexpr int kTimerMilliseconds = 1000;  // timer 1
    static constexpr const char* kPositionFileName = "mtpos.SYS";

    explicit CMonDispTimeLine(TimelineDashboardServices services);
    ~CMonDispTimeLine() override;

    // Reads the list and the histories, sets the window to them, reads the
    // position file, starts the one-second timer, maximises the window when
    // it was saved so, lays it out and repaints.
    void Initialize();

    // Drains the events: while refreshing, any change of a machine collects
    // the histories again (over the earlier copies) and resets the window.
    void ProcessEvents() override;

    // Timer 1: while refreshing, every history is copied anew.
    void OnTimer();
    // 32974: stops the refresh, or starts it again (undoing a zoom and the
    // state filter).
    void OnToggleRefresh();
    // 32975: the full window again, without the state filter.
    void OnUndoZoom();

    void Layout();
    void CreateFonts();
    // Writes "mtpos.SYS": outer frame, `maximized`, multiplier, item count.
    void SavePosition(bool maximized);

    // The legend of the rows' copies, as their last collection found them.
    StateLegend CollectLegend() const;
    std::optional<std::string> HitTestLegend(Point point);
    MachineSpecifier HitTestRow(Point point) const;

    // The client area: the canvas below the menu bar, without the scroll bar.
    Rect ClientRect() const;
    // What the window paints, into an image of its client size.
    QImage RenderImage();

    const TimelineDashboardModel& Model() const { return model_; }
    TimelineDashboardModel& Model() { return model_; }
    QWidget& CanvasArea() const;
    QMenuBar& MenuBar() const { return *menu_bar_; }
    QAction& RefreshAction() const { return *refresh_action_; }
    // Null unless a zoom is in force.
    QAction* UndoZoomAction() const { return undo_zoom_action_; }
    QScrollBar& VerticalScrollBar() const { return *scroll_bar_; }
    bool OverLegend() const { return over_legend_; }
    const Font& RowFont() const { return row_font_; }
    std::filesystem::path PositionFile() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class TimelineCanvas;

    void Render(Canvas& canvas, const Rect& client);
    void DrawRow(Canvas& canvas, const Rect& client, std::size_t slot, const TimelineRow& row);
    void PlaceChildren();
    void UpdateScrollBar();
    void ResetWindowAndRepaint();
    void OnLeftPress(Point point);
    void OnMove(Point point, bool left_held);
    void OnLeftRelease(Point point);
    void OnWheel(int delta);
    void OnFontSizeDialog();

    TimelineDashboardServices services_;
    TimelineDashboardModel model_;
    ColorRef background_;  // COLOR_MENU when the window was made
    Font row_font_;
    Font main_title_font_;
    Font subtitle_font_;
    bool initialized_ = false;
    bool over_legend_ = false;
    QCursor legend_cursor_;
    QMenuBar* menu_bar_;
    QAction* refresh_action_;
    QAction* undo_zoom_action_ = nullptr;
    TimelineCanvas* canvas_;
    QScrollBar* scroll_bar_;
    ScrollBarAdapter* scroll_adapter_;
    QTimer* timer_;
};

}  // namespace ovra
