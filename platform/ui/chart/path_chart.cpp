/*
 * Shows a path chart and turns Qt input into calls on its PathChartModel. Setters change the model
 * and then mark two caches stale: the layout, made again by EnsureLayout(), and the picture,
 * painted again in paintEvent(). Mouse handlers hand whole-pixel positions to the model, whose
 * answers decide how much is repainted and which signal goes out. Code that needs the plot area or
 * the projection has to call EnsureLayout() first, because a setter does not lay out by itself.
 */
#include "platform/ui/chart/path_chart.h"

#include "platform/ui/chart/path_chart_painter.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>
#include <utility>

namespace ovra::platform {

namespace {

// Rounds down rather than toward zero, so -0.5 becomes -1 and a drag past the left or top edge
// does not land on pixel 0.
Point ToPoint(const QPointF& at)
{
    return {static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))};
}

QString CoordinateText(double value)
{
    return QString::number(value, 'f', 3);
}

}  // namespace

PathChart::PathChart(QWidget* parent) : QWidget(parent)
{
    // Qt then skips erasing the background, so paintEvent() has to cover the widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PathChart::~PathChart() = default;

void PathChart::SetMode(PathChartMode mode)
{
    m_Model.SetMode(mode);
    Changed();
}

void PathChart::SetBackground(ColorRef upper, ColorRef lower)
{
    m_Model.SetBackground(upper, lower);
    Changed();
}

void PathChart::SetTextColor(ColorRef color)
{
    m_Model.SetTextColor(color);
    Changed();
}

void PathChart::SetMissingValue(float value)
{
    m_Model.SetMissingValue(value);
    Changed();
}

void PathChart::ResetView3D()
{
    m_Model.ResetView3D();
    Changed();
}

void PathChart::SetPlaneAxes(PathAxis horizontal, PathAxis vertical)
{
    m_Model.SetPlaneAxes(horizontal, vertical);
    Changed();
}

void PathChart::SetAxisTitles(std::u16string horizontal, std::u16string vertical, std::u16string depth)
{
    m_Model.SetAxisTitles(std::move(horizontal), std::move(vertical), std::move(depth));
    Changed();
}

void PathChart::SetGrid(bool on)
{
    m_Model.SetGrid(on);
    Changed();
}

void PathChart::SetRanges2D(const AxisRange& horizontal, const AxisRange& vertical)
{
    m_Model.SetRanges2D(horizontal, vertical);
    Changed();
}

void PathChart::SetRanges3D(const AxisRange& x, const AxisRange& y, const AxisRange& z)
{
    m_Model.SetRanges3D(x, y, z);
    Changed();
}

void PathChart::SetSeries(std::vector<PathSeriesView> series)
{
    m_Model.SetSeries(std::move(series));
    Changed();
}

void PathChart::Clear()
{
    m_Model.Clear();
    Changed();
}

void PathChart::SetPointMarkers(bool on)
{
    m_Model.SetPointMarkers(on);
    Changed();
}

void PathChart::Refresh()
{
    Changed();
}

// The reference is to the live model: after a later setter its layout is stale until this is
// called again or the chart repaints.
const PathChartModel& PathChart::Model()
{
    EnsureLayout();
    return m_Model;
}

// update() only queues a paint, so several setters in a row cost one layout and one picture.
void PathChart::Changed()
{
    m_LayoutValid = false;
    m_PictureValid = false;
    update();
}

void PathChart::EnsureLayout()
{
    if (m_LayoutValid)
        return;
    // Font and size are inputs here, which is why resizeEvent() and changeEvent() also go through
    // Changed().
    LayOutPathChart(m_Model, font(), width(), height());
    m_LayoutValid = true;
}

bool PathChart::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        ShowPointTip(help->pos(), help->globalPos());
        return true;
    }
    return QWidget::event(event);
}

void PathChart::ShowPointTip(QPoint at, QPoint global)
{
    EnsureLayout();
    const std::optional<PathChartPick> pick = m_Model.PickPoint(at.x(), at.y());
    PathSeriesPoint point;
    // PickPoint() passes over series without a source, so a pick can be followed to its source
    // unchecked. PointAt() can still refuse, and then an older tip is hidden.
    if (!pick || !m_Model.Series()[pick->series].source->PointAt(pick->point, point)) {
        QToolTip::hideText();
        return;
    }
    // The plot's labels end in a tab (the old library's separator).
    const QString label = QString::fromStdU16String(m_Model.Series()[pick->series].label).trimmed();
    const QString text = QStringLiteral("%1\nX %2  Y %3  Z %4\nLine %5")
                             .arg(label, CoordinateText(point.x), CoordinateText(point.y), CoordinateText(point.z))
                             .arg(point.line + 1);
    // Trimming drops the leading line break that an empty label would leave.
    QToolTip::showText(global, text.trimmed(), this);
}

void PathChart::paintEvent(QPaintEvent*)
{
    if (width() <= 0 || height() <= 0)
        return;
    EnsureLayout();
    const qreal ratio = devicePixelRatioF();
    // Rounded up so that no strip at the right or bottom stays bare: 401 wide at a ratio of 1.25
    // is 501.25, so 502 pixels.
    const QSize pixels(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
    // Comparing sizes also catches a changed pixel ratio, which needs no resize to happen.
    if (!m_PictureValid || m_Picture.size() != pixels) {
        m_Picture = QImage(pixels, QImage::Format_RGB32);
        m_Picture.setDevicePixelRatio(ratio);
        // A failed allocation leaves a null image of size 0 x 0, so the size test above tries
        // again at the next paint.
        if (!m_Picture.isNull()) {
            QPainter painter(&m_Picture);
            PaintPathChart(painter, m_Model, font());
        }
        m_PictureValid = true;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_Picture);
    // Drawn on the widget and not into m_Picture, so a moving band leaves the kept picture usable.
    if (const std::optional<Rect> band = m_Model.RubberBand())
        PaintRubberBand(painter, m_Model, *band);
}

void PathChart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Changed();
}

void PathChart::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        Changed();
}

void PathChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // Another button drops a band or turn in progress.
        m_Model.CancelGesture();
        update();
        return;
    }
    // A rotating drag lays the model out again with its last size and margins, so these must be
    // current before it starts.
    EnsureLayout();
    m_Model.Press(ToPoint(event->position()));
}

void PathChart::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    switch (m_Model.Drag(ToPoint(event->position()))) {
    case PathChartRepaint::kNothing:
        break;
    case PathChartRepaint::kOverlay:
        update();
        break;
    case PathChartRepaint::kPicture:
        // m_LayoutValid stays true, because the model has already laid itself out for the turned
        // view.
        m_PictureValid = false;
        update();
        break;
    }
}

void PathChart::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    EnsureLayout();
    // Release() runs a last Drag() and drops its repaint answer, so a copy of the view from before
    // is the way to see whether it turned.
    const PathView3D view = m_Model.View3D();
    const PathChartGesture gesture = m_Model.Release(ToPoint(event->position()));
    if (!(m_Model.View3D() == view))
        m_PictureValid = false;   // the release point turned the view further
    update();                     // the band, if any, is gone
    // Signals go out last, when the gesture is over and the repaint is queued, so a slot may call
    // setters, such as new ranges after a zoom.
    switch (gesture.kind) {
    case PathChartGesture::Kind::kNone:
        break;
    case PathChartGesture::Kind::kPointClick:
        emit pointClicked(gesture.pick.series, gesture.pick.point);
        break;
    case PathChartGesture::Kind::kBackgroundClick:
        emit backgroundClicked();
        break;
    case PathChartGesture::Kind::kZoom:
        emit zoomed(gesture.horizontal.min, gesture.horizontal.max, gesture.vertical.min, gesture.vertical.max);
        break;
    }
}

}  // namespace ovra::platform
