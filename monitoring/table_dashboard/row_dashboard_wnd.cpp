/*
 * Runs the window shared by the row dashboards, passing scrolling, blinking and clicks to an
 * attached model and painting through the derived class. AttachInput must come before the first
 * paint, timer tick or mouse event, since the handlers use the model without a null check. Each
 * handler changes the model first and then requests a repaint. A click's request leaves through
 * Post, which defers it to the event loop.
 */
#include "monitoring/table_dashboard/row_dashboard_wnd.h"

#include "platform/core/drawing/canvas.h"
#include "platform/ui/drawing/canvas_widget.h"
#include "platform/ui/drawing/qt_canvas.h"
#include "platform/ui/drawing/scroll_bar_adapter.h"
#include "platform/ui/drawing/system_colors_service.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace ovra {

CRowDashboardWnd::CRowDashboardWnd(DashboardMessageSink* frame)
    : frame_(frame),
      background_(GetSysColor(SystemColor::kMenu)),
      scroll_bar_(new QScrollBar(Qt::Vertical, this)),
      blink_timer_(new QTimer(this))
{
    // Painting covers the whole client: nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    scroll_bar_->hide();
    blink_timer_->setInterval(kBlinkMilliseconds);
    connect(blink_timer_, &QTimer::timeout, this, [this] { OnTimer(); });
}

CRowDashboardWnd::~CRowDashboardWnd() = default;

void CRowDashboardWnd::AttachInput(RowDashboardInput& input, int scroll_line_step)
{
    input_ = &input;
    // The adapter works on the model's own scroll object, so dragging the bar and turning the
    // wheel move the same position.
    scroll_adapter_ = new ScrollBarAdapter(*scroll_bar_, input.ScrollBar(), scroll_line_step,
                                           [this](ScrollRequest, bool repaint) {
                                               if (repaint) {
                                                   Repaint();
                                               }
                                           });
}

void CRowDashboardWnd::StartBlinking()
{
    blink_timer_->start();
}

void CRowDashboardWnd::OnTimer()
{
    input_->ToggleBlink();
    Tick();
    Repaint();
}

void CRowDashboardWnd::Repaint()
{
    update();
}

void CRowDashboardWnd::UpdateScrollBar()
{
    // The model works out its range first, because the adapter then shows the bar from that
    // result.
    input_->UpdateScrollBar();
    scroll_adapter_->Show();
    PlaceChildren();
}

void CRowDashboardWnd::PlaceChildren()
{
    // The size hint is used here and in ClientRect, so the two agree: in a window 800 wide with a
    // hint of 16, the bar starts at 784 and the client is 784 wide.
    const int bar_width = scroll_bar_->sizeHint().width();
    scroll_bar_->setGeometry(width() - bar_width, 0, bar_width, height());
}

Rect CRowDashboardWnd::ClientRect() const
{
    const int bar = input_->ScrollBar().Visible() ? scroll_bar_->sizeHint().width() : 0;
    return {0, 0, std::max(0, width() - bar), height()};
}

QImage CRowDashboardWnd::RenderImage()
{
    const Rect client = ClientRect();
    return RenderCanvasImage(client.Width(), client.Height(),
                             [this](Canvas& canvas, const Rect& area) { Render(canvas, area); });
}

void CRowDashboardWnd::paintEvent(QPaintEvent*)
{
    // The scroll range has to be current before ClientRect is taken, as a bar that appears or goes
    // changes the width to paint.
    UpdateScrollBar();
    QPainter painter(this);
    QtCanvas canvas(painter);
    Render(canvas, ClientRect());
}

void CRowDashboardWnd::closeEvent(QCloseEvent* event)
{
    // A minimised window writes nothing, which leaves the position saved earlier in the file.
    if (!isMinimized()) {
        SavePosition(isMaximized());
    }
    event->accept();
}

void CRowDashboardWnd::wheelEvent(QWheelEvent* event)
{
    input_->Wheel(event->angleDelta().y());
    Repaint();
    event->accept();
}

void CRowDashboardWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        // Press and release both derive the columns from the current client rectangle, so the hit
        // test follows the layout at the moment of each event.
        input_->Press({at.x(), at.y()}, Columns(ClientRect()));
        Repaint();
    }
    CDashboardWnd::mousePressEvent(event);
}

void CRowDashboardWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
        if (const auto request = input_->Release({at.x(), at.y()}, Columns(ClientRect()), ctrl)) {
            Post(*request);
        }
        // The repaint is needed even without a request, since the release has cleared the pressed
        // cells.
        Repaint();
    } else if (event->button() == Qt::RightButton) {
        // The base class finishes with the release before the dialog opens, and the return keeps
        // it from getting the same event twice.
        CDashboardWnd::mouseReleaseEvent(event);
        OnFontSizeDialog();
        return;
    }
    CDashboardWnd::mouseReleaseEvent(event);
}

void CRowDashboardWnd::Post(const DashboardRequest& request)
{
    // The lambda copies this pointer and the request, because the caller's request is gone when
    // the queued call runs. The frame itself is not copied and must still exist then.
    DashboardMessageSink* frame = frame_;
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
