#include "monitoring/table_dashboard/table_dashboard_wnd.h"

#include "foundation/app_path_configuration.h"
#include "monitoring/cells/cell_text.h"
#include "monitoring/dashboards/dashboard_drain.h"
#include "monitoring/table_dashboard/dashboard_position_file.h"
#include "monitoring/table_dashboard/font_size_dialog.h"
#include "platform/core/drawing/canvas.h"
#include "platform/ui/drawing/canvas_widget.h"
#include "platform/ui/drawing/qt_canvas.h"
#include "platform/ui/drawing/scroll_bar_adapter.h"
#include "platform/ui/drawing/system_colors_service.h"
#include "remote/dashboard_settings.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdint>
#include <system_error>

namespace ovra {

namespace {

constexpr const char* kMonitoringListFile = "MonList.sys";

}  // namespace

CTableDashboardWnd::CTableDashboardWnd(TableDashboardServices services)
    : services_(services),
      background_(GetSysColor(SystemColor::kMenu)),
      scroll_bar_(new QScrollBar(Qt::Vertical, this)),
      scroll_adapter_(nullptr),
      blink_timer_(new QTimer(this))
{
    // Painting covers the whole client: nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    scroll_bar_->hide();
    scroll_adapter_ = new ScrollBarAdapter(*scroll_bar_, model_.ScrollBar(), TableDashboardModel::kRowStep,
                                           [this](ScrollRequest, bool repaint) {
                                               if (repaint) {
                                                   Repaint();
                                               }
                                           });
    blink_timer_->setInterval(kBlinkMilliseconds);
    connect(blink_timer_, &QTimer::timeout, this, &CTableDashboardWnd::OnTimer);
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
    model_.ClampSettings();
    blink_timer_->start();
    if (saved.position.maximized == 1) {
        showMaximized();
    }
    Layout();
    CreateFonts();
    update();
}

void CTableDashboardWnd::ProcessEvents()
{
    const DashboardWork work =
        DrainDashboard(*m_dashboard, [this](const MachineSpecifier& machine) { return model_.Shows(machine); });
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
    position.right = frame.left() + frame.width();
    position.top = frame.top();
    position.bottom = frame.top() + frame.height();
    position.font_multiplier = model_.FontMultiplier();
    position.item_count = model_.ItemCount();
    position.scroll_position = model_.ScrollPosition();
    position.maximized = maximized ? 1 : 0;
    std::error_code ignored;
    std::filesystem::create_directories(PositionFile().parent_path(), ignored);
    WriteDashboardPosition(PositionFile(), position);
}

void CTableDashboardWnd::Layout()
{
    model_.Layout(ClientRect().Height());
    UpdateScrollBar();
}

void CTableDashboardWnd::CreateFonts()
{
    const LogFont font =
        services_.settings != nullptr ? services_.settings->Get().dashboard_font : DashboardSettings::DefaultDashboardFont();
    const int height = model_.CellFontHeight();
    cell_font_ = Font::WithCharacterHeight(font, height);
    main_title_font_ = Font::WithCharacterHeight(font, 3 * height);
    subtitle_font_ = Font::WithCharacterHeight(font, 2 * height);
}

void CTableDashboardWnd::UpdateScrollBar()
{
    model_.UpdateScrollBar();
    scroll_adapter_->Show();
    const int bar_width = scroll_bar_->sizeHint().width();
    scroll_bar_->setGeometry(width() - bar_width, 0, bar_width, height());
}

Rect CTableDashboardWnd::ClientRect() const
{
    const int bar = model_.ScrollBar().Visible() ? scroll_bar_->sizeHint().width() : 0;
    return {0, 0, std::max(0, width() - bar), height()};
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

void CTableDashboardWnd::OnTimer()
{
    model_.ToggleBlink();
    Repaint();
}

void CTableDashboardWnd::Repaint()
{
    repaint();
}

QImage CTableDashboardWnd::RenderImage()
{
    const Rect client = ClientRect();
    return RenderCanvasImage(client.Width(), client.Height(),
                             [this](Canvas& canvas, const Rect& area) { Render(canvas, area); });
}

void CTableDashboardWnd::Render(Canvas& canvas, const Rect& client)
{
    ScopedCanvasState state(canvas);
    canvas.FillSolidRect(client, background_);
    canvas.SelectPen(Pen::Solid(0x000000));
    canvas.SelectFont(cell_font_);
    DrawTitles(canvas, client);
    DrawTable(canvas, client);
}

void CTableDashboardWnd::DrawTitles(Canvas& canvas, const Rect& client)
{
    const ColumnSpan across{client.left, client.right};
    {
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
    CDashboardWnd::resizeEvent(event);
    Layout();
    CreateFonts();
    Repaint();
}

void CTableDashboardWnd::paintEvent(QPaintEvent*)
{
    UpdateScrollBar();
    QPainter painter(this);
    QtCanvas canvas(painter);
    Render(canvas, ClientRect());
}

void CTableDashboardWnd::closeEvent(QCloseEvent* event)
{
    if (!isMinimized()) {
        SavePosition(isMaximized());
    }
    event->accept();
}

void CTableDashboardWnd::wheelEvent(QWheelEvent* event)
{
    model_.Wheel(event->angleDelta().y());
    Repaint();
    event->accept();
}

void CTableDashboardWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        model_.Press({at.x(), at.y()}, Columns(ClientRect()));
        Repaint();
    }
    CDashboardWnd::mousePressEvent(event);
}

void CTableDashboardWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
        if (const auto request = model_.Release({at.x(), at.y()}, Columns(ClientRect()), ctrl)) {
            Post(*request);
        }
        Repaint();
    } else if (event->button() == Qt::RightButton) {
        CDashboardWnd::mouseReleaseEvent(event);
        OnFontSizeDialog();
        return;
    }
    CDashboardWnd::mouseReleaseEvent(event);
}

void CTableDashboardWnd::OnFontSizeDialog()
{
    FontSizeSettings settings{model_.FontMultiplier(), model_.ItemCount()};
    ShowFontSizeDialog(*this, settings, model_.MachineCount(), [this, &settings] {
        model_.SetFontMultiplier(settings.font_multiplier);
        model_.SetItemCount(settings.item_count);
        SavePosition(false);
        Layout();
        CreateFonts();
    });
}

void CTableDashboardWnd::Post(const DashboardRequest& request)
{
    DashboardMessageSink* frame = services_.frame;
    if (frame == nullptr) {
        return;
    }
    // Queued, as the posted messages were: the frame's handler (a modal
    // dialog) runs after this mouse handler has returned, and not at all
    // when the window is gone by then.
    QMetaObject::invokeMethod(
        this, [frame, request] { DeliverDashboardRequest(*frame, request); }, Qt::QueuedConnection);
}

}  // namespace ovra
