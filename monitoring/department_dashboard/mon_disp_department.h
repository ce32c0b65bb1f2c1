#pragma once

#include "foundation/color_text.h"
#include "monitoring/department_dashboard/dashboard_departments.h"
#include "monitoring/department_dashboard/department_dashboard_model.h"
#include "monitoring/table_dashboard/row_dashboard_wnd.h"
#include "platform/core/drawing/canvas_font.h"

#include <filesystem>

class QComboBox;

namespace ovra {

class AppPathConfiguration;
class Canvas;
class DashboardMessageSink;
class DashboardSettingsGuard;
class MachineRegistry;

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
class CMonDispDepartment : public CRowDashboardWnd {
public:
    static constexpr const char* kWindowText = "Department Dashboard";
    static constexpr int kDepartmentListId = 1000;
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

    void SavePosition(bool maximized) override;

    // The selected department's machines in order, laid out in the client.
    void RebuildRows();
    void CreateRowFont();
    // Column 0 name, 1 status, 2 part number.
    MachineSpecifier HitTest(Point point, int column) const;

    std::filesystem::path PositionFile() const;

    const DepartmentDashboardModel& Model() const { return model_; }
    DepartmentDashboardModel& Model() { return model_; }
    const Font& RowFont() const { return row_font_; }
    QComboBox& DepartmentList() const { return *department_list_; }

protected:
    ClickColumns Columns(const Rect& client) const override;
    void Render(Canvas& canvas, const Rect& client) override;
    void OnFontSizeDialog() override;
    void PlaceChildren() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void DrawRows(Canvas& canvas, const Rect& client, const DepartmentColumns& columns);
    void DrawHeader(Canvas& canvas, const Rect& client, const DepartmentColumns& columns);
    void OnDepartmentChosen();
    LogFont DashboardFont() const;

    DepartmentDashboardServices services_;
    DepartmentDashboardModel model_;
    Font row_font_;
    QComboBox* department_list_;
};

}  // namespace ovra
