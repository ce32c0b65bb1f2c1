#pragma once

#include "foundation/color_text.h"
#include "monitoring/dashboards/dashboard_wnd.h"
#include "monitoring/department_dashboard/dashboard_departments.h"
#include "monitoring/department_dashboard/department_dashboard_model.h"
#include "platform/core/drawing/canvas_font.h"

#include <QImage>

#include <filesystem>

class QComboBox;
class QScrollBar;
class QTimer;

namespace ovra {

class AppPathConfiguration;
class Canvas;
class DashboardMessageSink;
class DashboardSettingsGuard;
class MachineRegistry;
class ScrollBarAdapter;

// What the department dashboard reads and whom it asks. Each outlives the window.
struct DepartmentDashboardServices {
    AppPathConfiguration* folders = nullptr;     // required: "_TMP" and "_SETUP"
    MachineRegistry* machines = nullptr;         // required
    DashboardSettingsGuard* settings = nullptr;  // the dashboard font; null: the default font
    DashboardMessageSink* frame = nullptr;       // the clicks' receiver; null: clicks ask nothing
    // The application's list, refilled from "Departments.json" when a window
    // opens and copied by every rebuild; required. UI thread only.
    DashboardDepartments* departments = nullptr;
};

// The machines of server 0 whose current state one department watches, one
// row per machine (name and shift, status tile, part number and operator,
// the time the state began in UTC, the time in it), newest or oldest state
// first; a drop-down list of the departments at the top, a fixed header row
// below it, a vertical scroll bar, a one-second blink, clicks that go to the
// main frame, the font size dialog on the right button and "mddpos.sys".
// A top-level window without a parent: the frame's list keeps it alive.
//
// No Q_OBJECT: the machine model's headers stop moc, and nothing here needs
// signals of its own.
class CMonDispDepartment : public CDashboardWnd {
public:
    static constexpr const char* kWindowText = "Department Dashboard";
    static constexpr int kDepartmentListId = 1000;
    static constexpr int kBlinkMilliseconds = 1000;  // timer 1
    static constexpr int kListDropHeight = 1000;

    explicit CMonDispDepartment(DepartmentDashboardServices services);
    ~CMonDispDepartment() override;

    // Reads "Departments.json" into the application's list and "mddpos.sys",
    // counts the monitored machines, clamps the settings, fills the list,
    // starts the blink timer, maximises the window when it was saved so,
    // rebuilds the rows and repaints.
    void Initialize();

    // Any changed machine (listed or not) or a relayout request rebuilds.
    void ProcessEvents() override;

    void SavePosition(bool maximized);

    // The selected department's machines in order, laid out in the client.
    void RebuildRows();
    void CreateRowFont();
    // Column 0 name, 1 status, 2 part number.
    MachineSpecifier HitTest(Point point, int column) const;

    void OnTimer();
    void Repaint();

    Rect ClientRect() const;
    QImage RenderImage();
    std::filesystem::path PositionFile() const;

    const DepartmentDashboardModel& Model() const { return model_; }
    DepartmentDashboardModel& Model() { return model_; }
    const Font& RowFont() const { return row_font_; }
    QComboBox& DepartmentList() const { return *department_list_; }
    QScrollBar& VerticalScrollBar() const { return *scroll_bar_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Render(Canvas& canvas, const Rect& client);
    void DrawRows(Canvas& canvas, const Rect& client, const DepartmentColumns& columns);
    void DrawHeader(Canvas& canvas, const Rect& client, const DepartmentColumns& columns);
    void PlaceChildren();
    void UpdateScrollBar();
    void OnDepartmentChosen();
    void OnFontSizeDialog();
    void Post(const DashboardRequest& request);
    LogFont DashboardFont() const;

    DepartmentDashboardServices services_;
    DepartmentDashboardModel model_;
    ColorRef background_;  // COLOR_MENU when the window was made
    Font row_font_;
    QComboBox* department_list_;
    QScrollBar* scroll_bar_;
    ScrollBarAdapter* scroll_adapter_;
    QTimer* blink_timer_;
};

}  // namespace ovra
