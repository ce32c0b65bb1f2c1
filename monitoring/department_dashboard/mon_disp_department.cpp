/*
 * Shows the server 0 machines that are in a state the chosen department watches, one row each.
 * Initialize loads the departments, the saved placement and the settings. After that a machine
 * change, a new choice, a resize or the font dialog leads to the same sequence: RebuildRows, then
 * CreateRowFont, then a repaint. The order matters because the rebuild lays out the rows and the
 * font height comes from that layout. The model holds rows, layout, scrolling and pressed cells
 * between these steps. Drawing locks each visible machine again and reads its current values, so a
 * row fixes only the machine and the start of its state.
 */
#include "monitoring/department_dashboard/mon_disp_department.h"

#include "foundation/app_path_configuration.h"
#include "foundation/clock.h"
#include "foundation/text_conversion.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/cells/state_cell.h"
#include "monitoring/cells/state_tile.h"
#include "monitoring/dashboards/dashboard_drain.h"
#include "monitoring/department_dashboard/department_position_file.h"
#include "monitoring/table_dashboard/font_size_dialog.h"
#include "platform/core/drawing/canvas.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/font_conversion.h"
#include "remote/dashboard_settings.h"

#include <fmt/format.h>

#include <QComboBox>
#include <QResizeEvent>

#include <algorithm>
#include <cstdint>
#include <system_error>

namespace ovra {

namespace {

// ColorRef keeps red in the lowest byte and blue in the third, hence blue is 0xFF0000 and not
// 0x0000FF.
constexpr ColorRef kCellBackground = 0xFF0000;  // blue
constexpr ColorRef kCellText = 0xFFFFFF;

// Every machine of server 0, in group and channel order.
template <class Visit>
void ForEachServer0Machine(Visit&& visit)
{
    // The visiting order shows on screen: SelectDepartmentRows sorts stably, so machines with
    // equal start times stay in this order.
    for (unsigned group = 0; group < MachineSpecifier::kGroupCount; ++group) {
        for (unsigned channel = 0; channel < MachineSpecifier::kChannelCount; ++channel) {
            visit(MachineSpecifier(0, group, channel));
        }
    }
}

}  // namespace

// The combo box is a child of the window, so Qt deletes it and the raw pointer needs no delete in
// the destructor.
CMonDispDepartment::CMonDispDepartment(DepartmentDashboardServices services)
    : CRowDashboardWnd(services.frame), services_(services), department_list_(new QComboBox(this))
{
    setWindowTitle(QString::fromUtf8(kWindowText));
    AttachInput(model_, DepartmentDashboardModel::kRowStep);
    SetControlId(department_list_, kDepartmentListId);
    department_list_->setEditable(false);
    // Turns a drop height in pixels into a number of entries: with a list 25 pixels high, 1000 /
    // 25 gives 40. The max keeps a size hint of 0 from dividing by zero.
    department_list_->setMaxVisibleItems(kListDropHeight / std::max(1, department_list_->sizeHint().height()));
    // A choice made by the user; filling the list sends nothing.
    connect(department_list_, qOverload<int>(&QComboBox::activated), this, [this](int) { OnDepartmentChosen(); });
}

CMonDispDepartment::~CMonDispDepartment() = default;

std::filesystem::path CMonDispDepartment::PositionFile() const
{
    return services_.folders->GetTmpFolder() / kDepartmentPositionFileName;
}

// Asked anew for each row font, so a changed dashboard font shows from the next CreateRowFont on.
LogFont CMonDispDepartment::DashboardFont() const
{
    return services_.settings != nullptr ? services_.settings->Get().dashboard_font
                                         : DashboardSettings::DefaultDashboardFont();
}

// The list must be filled and placed before RebuildRows, which reads the selected index and the
// list's height.
void CMonDispDepartment::Initialize()
{
    // An edited file counts from the next opening on.
    *services_.departments = ReadDashboardDepartments(services_.folders->GetSetupFolder());

    const DepartmentPositionRead saved = ReadDepartmentPosition(PositionFile());
    const DepartmentPosition& p = saved.position;
    // Widened before subtracting, because the file may hold any int: a right edge of 2000000000
    // and a left edge of -2000000000 would overflow a 32-bit difference.
    const std::int64_t saved_width = std::int64_t{p.right} - p.left;
    const std::int64_t saved_height = std::int64_t{p.bottom} - p.top;
    // A rectangle without area (a damaged file) keeps the creator's placement.
    if (saved.placed && saved_width > 0 && saved_height > 0) {
        // The file holds the outer frame, but resize sets the size without the frame. The
        // difference is taken off first; move does count the frame, so the corner needs no
        // correction.
        const QSize frame_extra = frameGeometry().size() - size();
        const auto client_extent = [](std::int64_t outer, int frame) {
            return static_cast<int>(std::clamp<std::int64_t>(outer - frame, 1, QWIDGETSIZE_MAX));
        };
        move(p.left, p.top);
        resize(client_extent(saved_width, frame_extra.width()), client_extent(saved_height, frame_extra.height()));
    }

    int machine_count = 0;
    // Only machines with monitoring sources count. The layout uses the number as a cap: with an
    // item count of 40 and 20 such machines, 20 rows fill the window.
    ForEachServer0Machine([&](const MachineSpecifier& machine) {
        LockedMachine locked(services_.machines->GetMachine(machine));
        if (locked.RawConfiguration().monitoring.AreSourcesSet()) {
            ++machine_count;
        }
    });
    model_.SetMachineCount(machine_count);
    // The sort order is not in the position file, so the model's present one is carried over.
    model_.SetSettings({p.font_multiplier, p.item_count, model_.Settings().oldest_first});
    // The file's numbers are taken unchecked until here: a multiplier of 0 becomes 25 and an item
    // count of 5 becomes 13.
    model_.ClampSettings();

    LogFont list_font = DashboardFont();
    list_font.height = 80;  // tenths of a point
    list_font.weight = 400;
    list_font.face_name = u"MS Sans Serif";
    department_list_->setFont(ToQFont(list_font));
    // Emptied first, so a second Initialize does not list the departments twice.
    department_list_->clear();
    for (const DashboardDepartment& department : *services_.departments) {
        department_list_->addItem(QString::fromStdU16String(FromUtf8(department.name)));
    }
    if (department_list_->count() > 0) {
        // The department file may have become shorter since the index was saved: index 7 with
        // three departments selects the last, 2.
        department_list_->setCurrentIndex(std::clamp(p.department, 0, department_list_->count() - 1));
    }
    // Gives the list its height before the layout below measures from it.
    PlaceChildren();

    StartBlinking();
    if (p.maximized == 1) {
        showMaximized();
    }
    RebuildRows();
    CreateRowFont();
    Repaint();
}

void CMonDispDepartment::ProcessEvents()
{
    // The filter accepts every machine, because one without a row may just have entered a watched
    // state and need one.
    const DashboardWork work = DrainDashboard(*m_dashboard, [](const MachineSpecifier&) { return true; });
    if (work.repaint || work.relayout) {
        RebuildRows();
        CreateRowFont();
        Repaint();
    }
}

void CMonDispDepartment::SavePosition(bool maximized)
{
    const QRect frame = frameGeometry();
    DepartmentPosition position;
    position.left = frame.left();
    // Left plus width, since QRect::right() is one less. A frame at 100 that is 800 wide is saved
    // as 100 and 900, and Initialize gets 800 back by subtracting.
    position.right = frame.left() + frame.width();
    position.top = frame.top();
    position.bottom = frame.top() + frame.height();
    position.font_multiplier = model_.Settings().font_multiplier;
    position.item_count = model_.Settings().item_count;
    position.scroll_position = model_.ScrollPosition();
    position.maximized = maximized ? 1 : 0;
    // An empty list has index -1, saved as 0.
    position.department = std::max(department_list_->currentIndex(), 0);
    std::error_code ignored;
    // A failure here is left to the write, which then gives up quietly when the file cannot be
    // opened.
    std::filesystem::create_directories(PositionFile().parent_path(), ignored);
    WriteDepartmentPosition(PositionFile(), position);
}

// Without a valid selection the title stays as it is and the rows become empty.
void CMonDispDepartment::RebuildRows()
{
    const DashboardDepartments departments = *services_.departments;
    std::vector<std::string> watched;
    const int selected = department_list_->currentIndex();
    if (selected >= 0 && static_cast<std::size_t>(selected) < departments.size()) {
        const DashboardDepartment& department = departments[static_cast<std::size_t>(selected)];
        setWindowTitle(QString::fromStdU16String(FromUtf8(fmt::format("Department Dashboard ({})", department.name))));
        watched = department.states;
    }

    std::vector<DepartmentMachineState> machines;
    // With nothing watched no row can match, so no machine is locked.
    if (!watched.empty()) {
        ForEachServer0Machine([&](const MachineSpecifier& machine) {
            // Each machine is locked just long enough to copy three values; selecting and sorting
            // work on the copies with no lock held.
            LockedMachine locked(services_.machines->GetMachine(machine));
            const MachineHistory& history = locked.History();
            // The name comes from the machine's own state definitions, as departments list states
            // by name and not by number.
            machines.push_back({machine, locked.RawConfiguration().monitoring.states.DefinitionFor(history.CurrentStatus()).name,
                                history.CurrentStatusSince()});
        });
    }
    model_.SetRows(SelectDepartmentRows(machines, watched, model_.Settings().oldest_first));
    // Needs the new rows, since their number decides the row height and the scroll maximum that
    // the scroll bar is then set to.
    model_.Layout(department_list_->height(), ClientRect().Height());
    UpdateScrollBar();
}

// Valid only after a layout: a row height of 50 gives a font base of 16, and a multiplier of 150
// makes that 24.
void CMonDispDepartment::CreateRowFont()
{
    row_font_ = Font::WithCharacterHeight(DashboardFont(), model_.RowFontHeight());
}

void CMonDispDepartment::PlaceChildren()
{
    CRowDashboardWnd::PlaceChildren();
    department_list_->setGeometry(0, 0, std::max(ClientRect().Width(), 1), department_list_->sizeHint().height());
}

// Other columns take no clicks and give a default specifier. The check also keeps the index inside
// the array.
MachineSpecifier CMonDispDepartment::HitTest(Point point, int column) const
{
    if (column < 0 || column > 2) {
        return {};
    }
    return model_.HitTest(point, ComputeDepartmentColumns(ClientRect())[static_cast<std::size_t>(column)]);
}

void CMonDispDepartment::OnDepartmentChosen()
{
    RebuildRows();
    CreateRowFont();
    Repaint();
}

ClickColumns CMonDispDepartment::Columns(const Rect& client) const
{
    return DepartmentClickColumns(ComputeDepartmentColumns(client));
}

void CMonDispDepartment::Render(Canvas& canvas, const Rect& client)
{
    ScopedCanvasState state(canvas);
    canvas.FillSolidRect(client, BackgroundColor());
    canvas.SelectPen(Pen::Solid(0x000000));
    canvas.SelectFont(row_font_);
    // At a client width of 803 the first four columns are 161 wide and the last gets the remaining
    // 159.
    const DepartmentColumns columns = ComputeDepartmentColumns(client);
    DrawRows(canvas, client, columns);
    // Drawn after the rows, so that its fill covers rows scrolled up beneath it.
    DrawHeader(canvas, client, columns);
}

void CMonDispDepartment::DrawRows(Canvas& canvas, const Rect& client, const DepartmentColumns& columns)
{
    // One time for all rows, so their elapsed times agree within a repaint.
    const Ticks now = NowTicks();
    const auto& rows = model_.Rows();
    for (std::size_t index = 0; index < rows.size(); ++index) {
        // Tested before the lock, so rows scrolled out of view cost no locking.
        if (!Intersects(model_.RowRect(index, {client.left, client.right}), client)) {
            continue;  // nothing of it would show
        }
        const MachineSpecifier machine = rows[index].machine;
        const auto cell = [&](std::size_t column) { return model_.RowRect(index, columns[column]); };
        // Held to the end of the row, because the configuration and history references below point
        // into the locked machine.
        LockedMachine locked(services_.machines->GetMachine(machine));
        const MachineConfiguration& configuration = locked.RawConfiguration();
        const MachineHistory& history = locked.History();
        const int shift = DepartmentShiftNumber(configuration.monitoring.department.schedule, now);
        // DrawStateCell takes true for a cell that is not held down, DrawMachineStateTile takes
        // true for one that is; hence != here and == for the tile.
        DrawStateCell(canvas, cell(0), DepartmentNameText(configuration.name, shift), kCellBackground, kCellText,
                      model_.PressedName() != machine);
        DrawMachineStateTile(canvas, cell(1), locked, model_.PressedStatus() == machine, model_.Blink());
        DrawStateCell(canvas, cell(2),
                      DepartmentPartText(history.CurrentCycleStandard().part_number, history.CurrentOperator()),
                      kCellBackground, kCellText, model_.PressedPart() != machine);
        // The row's own time: the state may have changed since the rebuild.
        const Ticks since = rows[index].since;
        DrawStateCell(canvas, cell(3), DepartmentTimestampText(since), kCellBackground, kCellText, true);
        DrawStateCell(canvas, cell(4), DepartmentElapsedText(now, since), kCellBackground, kCellText, true);
    }
}

void CMonDispDepartment::DrawHeader(Canvas& canvas, const Rect& client, const DepartmentColumns& columns)
{
    const DepartmentLayout& layout = model_.CurrentLayout();
    // Taken from the layout and not from RowRect, so the header stays put while the rows scroll.
    const int top = layout.header_top;
    const int bottom = top + layout.row_height;
    canvas.FillSolidRect({client.left, top, client.right, bottom}, BackgroundColor());
    static constexpr std::u16string_view kHeaders[] = {u"MACHINE NAME", u"STATUS", u"PART NUMBER", u"TIMESTAMP",
                                                       u"ELAPSED"};
    for (std::size_t column = 0; column < columns.size(); ++column) {
        DrawStateCell(canvas, {columns[column].left, top, columns[column].right, bottom}, kHeaders[column],
                      BackgroundColor(), std::nullopt, false, DT_WORDBREAK);
    }
}

void CMonDispDepartment::resizeEvent(QResizeEvent* event)
{
    CRowDashboardWnd::resizeEvent(event);
    // The list follows the new width before RebuildRows measures the space below it.
    PlaceChildren();
    RebuildRows();
    CreateRowFont();
    Repaint();
}

void CMonDispDepartment::OnFontSizeDialog()
{
    const DepartmentViewSettings current = model_.Settings();
    CMonDispFontSize dialog;
    dialog.m_fontMultiplier = current.font_multiplier;
    // The model stores "show all" as item count 0; the dialog has a separate flag for it.
    dialog.m_showAll = current.item_count <= 0;
    dialog.m_itemCount = current.item_count <= 0 ? 0 : current.item_count;
    dialog.m_showSortOrder = true;
    dialog.m_oldestFirst = current.oldest_first;
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // Stored before the calls below, which read the multiplier, count and order back from the
    // model.
    model_.SetSettings(ApplyDepartmentFontDialog(dialog.m_fontMultiplier, dialog.m_itemCount, dialog.m_showAll,
                                                 dialog.m_oldestFirst));
    SavePosition(false);
    RebuildRows();
    CreateRowFont();
    // The size change rebuilds and repaints again; the one pixel is lost on
    // every OK, as with the table dashboards.
    const QPoint place = pos();
    resize(width() - 1, height());
    move(place);
}

}  // namespace ovra
