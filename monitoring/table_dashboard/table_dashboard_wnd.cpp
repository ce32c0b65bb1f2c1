/*
 * Draws a list of machines and titles as scaled rows and keeps settings, layout, fonts and
 * painting in step. The model holds the numbers; the window feeds it the client height, turns its
 * results into fonts and rectangles, and leaves the table itself to DrawTable. Layout runs before
 * CreateFonts wherever both are called, because the font height derives from the row height the
 * layout has just computed. A drained event, a resize or the font dialog all go through that same
 * pair.
 */
#include "monitoring/table_dashboard/table_dashboard_wnd.h"

#include "foundation/app_path_configuration.h"
#include "monitoring/cells/cell_text.h"
#include "monitoring/dashboards/dashboard_drain.h"
#include "monitoring/table_dashboard/dashboard_position_file.h"
#include "monitoring/table_dashboard/font_size_dialog.h"
#include "platform/core/drawing/canvas.h"
#include "remote/dashboard_settings.h"

#include <QResizeEvent>

#include <system_error>

namespace ovra {

namespace {

constexpr const char* kMonitoringListFile = "MonList.sys";

}  // namespace

CTableDashboardWnd::CTableDashboardWnd(TableDashboardServices services)
    : CRowDashboardWnd(services.frame), services_(services)
{
    // The base class is constructed before model_ exists, so the model is attached here in the
    // body and not passed to the base constructor.
    AttachInput(model_, TableDashboardModel::kRowStep);
}

CTableDashboardWnd::~CTableDashboardWnd() = default;

std::filesystem::path CTableDashboardWnd::PositionFile() const
{
    return services_.folders->GetTmpFolder() / PositionFileName();
}

void CTableDashboardWnd::Initialize()
{
    const DashboardPositionRead saved = ReadDashboardPosition(PositionFile());
    model_.TakeSettings(saved.position);
    const DashboardPosition& p = saved.position;
    if (saved.complete) {
        RestoreOuterFrame(p.left, p.top, p.right, p.bottom);
    }

    model_.SetList(ReadMonitoringList(services_.folders->GetSetupFolder() / kMonitoringListFile, *services_.machines));
    // Clamping needs the list in place, since the item count is capped at its machine count: a
    // saved 40 with 12 listed machines becomes 12.
    model_.ClampSettings();
    ListRead();
    StartBlinking();
    if (saved.position.maximized == 1) {
        showMaximized();
    }
    // Comes after the frame is restored or maximised so that the rows are scaled to that client
    // height.
    Layout();
    CreateFonts();
    update();
}

void CTableDashboardWnd::ProcessEvents()
{
    const DashboardWork work = DrainDashboard(
        *m_dashboard,
        [this](const MachineSpecifier& machine) {
            if (!model_.Shows(machine)) {
                return false;
            }
            MachineChanged(machine);
            return true;
        },
        AccumulatedView::kNo, EventVisits::kEvery);
    // A relayout repaints as well, so a plain repaint request drained with it needs no second
    // pass.
    if (work.relayout) {
        Layout();
        CreateFonts();
        Repaint();
    } else if (work.repaint) {
        Repaint();
    }
}

void CTableDashboardWnd::SavePosition(bool maximized)
{
    const QRect frame = frameGeometry();
    DashboardPosition position;
    position.left = frame.left();
    // Left plus width, because QRect::right() is one less: left 100 and width 800 give 900, not
    // 899.
    position.right = frame.left() + frame.width();
    position.top = frame.top();
    position.bottom = frame.top() + frame.height();
    position.font_multiplier = model_.FontMultiplier();
    position.item_count = model_.ItemCount();
    position.scroll_position = model_.ScrollPosition();
    position.maximized = maximized ? 1 : 0;
    // A folder that can't be created raises no exception here; the write is attempted either way.
    std::error_code ignored;
    std::filesystem::create_directories(PositionFile().parent_path(), ignored);
    WriteDashboardPosition(PositionFile(), position);
}

void CTableDashboardWnd::Layout()
{
    model_.Layout(ClientRect().Height(), RowUnits());
    LaidOut();
    UpdateScrollBar();
}

void CTableDashboardWnd::CreateFonts()
{
    const LogFont font =
        services_.settings != nullptr ? services_.settings->Get().dashboard_font : DashboardSettings::DefaultDashboardFont();
    // For a 600-pixel client, 20 items and an entry of 30, the row height is 30 and the base font
    // 30 * 8 / 25 = 9; at 100 percent the fonts are 9, 27 and 18.
    const int height = model_.CellFontHeight();
    cell_font_ = Font::WithCharacterHeight(font, height);
    main_title_font_ = Font::WithCharacterHeight(font, 3 * height);
    subtitle_font_ = Font::WithCharacterHeight(font, 2 * height);
}

MachineSpecifier CTableDashboardWnd::HitTest(Point point, int column) const
{
    const ClickColumns columns = Columns(ClientRect());
    switch (column) {
    case 0:
        return model_.HitTest(point, columns.name);
    case 1:
        return model_.HitTest(point, columns.status);
    case 2:
        return model_.HitTest(point, columns.part);
    default:
        return {};
    }
}

void CTableDashboardWnd::Render(Canvas& canvas, const Rect& client)
{
    ScopedCanvasState state(canvas);
    canvas.FillSolidRect(client, BackgroundColor());
    canvas.SelectPen(Pen::Solid(0x000000));
    canvas.SelectFont(cell_font_);
    // Titles go first, so a title scrolled up under the header band is covered when DrawTable
    // paints that band.
    DrawTitles(canvas, client);
    DrawTable(canvas, client);
}

void CTableDashboardWnd::DrawTitles(Canvas& canvas, const Rect& client)
{
    const ColumnSpan across{client.left, client.right};
    {
        // The inner scope puts the cell font back before the subtitles choose theirs; the second
        // state does the same for DrawTable.
        ScopedCanvasState state(canvas);
        canvas.SelectFont(main_title_font_);
        for (const MonitoringTitle& title : model_.List().main_titles) {
            DrawTextLeft(canvas, model_.RowRect(title.top, title.height, across), title.text);
        }
    }
    ScopedCanvasState state(canvas);
    canvas.SelectFont(subtitle_font_);
    for (const MonitoringTitle& title : model_.List().subtitles) {
        DrawTextCentered(canvas, model_.RowRect(title.top, title.height, across), title.text);
    }
}

void CTableDashboardWnd::resizeEvent(QResizeEvent* event)
{
    CRowDashboardWnd::resizeEvent(event);
    Layout();
    CreateFonts();
    Repaint();
}

void CTableDashboardWnd::OnFontSizeDialog()
{
    FontSizeSettings settings{model_.FontMultiplier(), model_.ItemCount()};
    // The callback holds a reference to the local settings, so it may run only until
    // ShowFontSizeDialog returns.
    ShowFontSizeDialog(*this, settings, model_.MachineCount(), [this, &settings] {
        model_.SetFontMultiplier(settings.font_multiplier);
        model_.SetItemCount(settings.item_count);
        SavePosition(false);
        Layout();
        CreateFonts();
    });
}

}  // namespace ovra
