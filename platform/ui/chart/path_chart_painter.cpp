#include "platform/ui/chart/path_chart_painter.h"

#include "platform/ui/chart/path_chart_scale.h"
#include "platform/ui/chart/path_chart_tracer.h"
#include "platform/ui/color_conversion.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPoint>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace ovra::platform {

namespace {

constexpr int kTickLength = 4;
// Lines are handed to QPainter in pieces of at most this many points, so a
// run of ten million points needs no ten-million-point buffer.
constexpr int kPolylineChunk = 8192;
// Markers closer than this to the last one drawn in their series are left
// out: they would cover each other, and a million of them would take seconds.
constexpr int kMarkerSpacing = 3;
constexpr int kMarkerHalfSize = 2;

QColor Mixed(ColorRef a, ColorRef b, double share_of_b)
{
    const QColor first = ToQColor(a);
    const QColor second = ToQColor(b);
    const auto mix = [share_of_b](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * share_of_b)); };
    return QColor(mix(first.red(), second.red()), mix(first.green(), second.green()),
                  mix(first.blue(), second.blue()));
}

// One pixel wide at any scale. The square cap draws a line's last pixel too,
// so a path's end point shows.
QPen CosmeticPen(const QColor& color, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(color, 0, style);
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

QPen SeriesPen(const PathSeriesView& view)
{
    QPen pen = CosmeticPen(ToQColor(view.color));
    if (view.style == PathLineStyle::kDashed)
        pen.setDashPattern({4, 3});
    return pen;
}

// The gradient one row at a time: the first row has the upper colour and
// the last the lower, exactly.
void PaintBackground(QPainter& painter, const PathChartModel& model)
{
    const Rect& client = model.ClientArea();
    const int rows = client.Height();
    for (int row = 0; row < rows; ++row) {
        const double share = rows > 1 ? double(row) / (rows - 1) : 0;
        painter.fillRect(QRect(client.left, client.top + row, client.Width(), 1),
                         Mixed(model.UpperBackground(), model.LowerBackground(), share));
    }
}

// Hands traced runs to QPainter.
class PolylineSink {
public:
    explicit PolylineSink(QPainter& painter) : m_Painter(painter) { m_Points.reserve(kPolylineChunk); }

    void Point(int x, int y)
    {
        if (m_Points.size() == kPolylineChunk) {
            m_Painter.drawPolyline(m_Points.data(), static_cast<int>(m_Points.size()));
            const QPoint last = m_Points.back();
            m_Points.clear();
            m_Points.push_back(last);
        }
        m_Points.emplace_back(x, y);
    }

    void EndRun()
    {
        if (m_Points.size() == 1)
            m_Painter.drawPoint(m_Points.front());
        else if (m_Points.size() > 1)
            m_Painter.drawPolyline(m_Points.data(), static_cast<int>(m_Points.size()));
        m_Points.clear();
    }

private:
    QPainter& m_Painter;
    std::vector<QPoint> m_Points;
};

// Draws a square on every traced point that is not on the last one drawn.
class MarkerSink {
public:
    explicit MarkerSink(QPainter& painter) : m_Painter(painter) {}

    void Point(int x, int y)
    {
        if (m_Any && std::abs(m_X - x) < kMarkerSpacing && std::abs(m_Y - y) < kMarkerSpacing)
            return;
        m_Painter.drawRect(x - kMarkerHalfSize, y - kMarkerHalfSize, 2 * kMarkerHalfSize, 2 * kMarkerHalfSize);
        m_X = x;
        m_Y = y;
        m_Any = true;
    }

    void EndRun() {}

private:
    QPainter& m_Painter;
    int m_X = 0;
    int m_Y = 0;
    bool m_Any = false;
};

void PaintSeries(QPainter& painter, const PathChartModel& model, const Rect& clip)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipRect(QRect(clip.left, clip.top, clip.Width(), clip.Height()));
    painter.setBrush(Qt::NoBrush);
    // The box reaches a little past the clip, so that lines through the edge
    // keep their slope up to it.
    const TraceBox box = TraceBoxAround(clip, 2);
    for (const PathSeriesView& view : model.Series()) {
        if (view.source == nullptr)
            continue;
        painter.setPen(SeriesPen(view));
        PolylineSink lines(painter);
        TracePathSeries(*view.source, view.count, model.MissingValue(), model.Projection(), box, lines);
        if (model.PointMarkers()) {
            painter.setPen(CosmeticPen(ToQColor(view.color)));
            MarkerSink markers(painter);
            TracePathSeries(*view.source, view.count, model.MissingValue(), model.Projection(), box, markers,
                            TraceDetail::kEveryPoint);
        }
    }
    painter.restore();
}

QString ToQString(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString ToQString(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

int WidestLabel(const std::vector<AxisTick>& ticks, const QFontMetrics& metrics)
{
    int widest = 0;
    for (const AxisTick& tick : ticks)
        widest = std::max(widest, metrics.horizontalAdvance(ToQString(tick.label)));
    return widest;
}

// Tick spacing in pixels, whatever the font, so the grid of a picture
// without text (a golden image) is the same on every machine. Round steps
// put ticks between 2/3 and 3/2 of this apart; a label that would touch its
// neighbour is left out.
constexpr int kColumnSpacing = 80;
constexpr int kRowSpacing = 40;

std::vector<AxisTick> VerticalTicks(const AxisRange& range, int pixels)
{
    return NiceTicks(range, pixels / kRowSpacing);
}

std::vector<AxisTick> HorizontalTicks(const AxisRange& range, int pixels)
{
    return NiceTicks(range, pixels / kColumnSpacing);
}

void PaintPlaneAxes(QPainter& painter, const PathChartModel& model, const QFontMetrics& metrics, bool text)
{
    const Rect& plot = model.PlotArea();
    const QColor ink = ToQColor(model.TextColor());
    const QColor grid = Mixed(model.TextColor(), model.UpperBackground(), 0.5);
    const AxisRange& across = model.HorizontalRange();
    const AxisRange& up = model.VerticalRange();
    const double unit = model.Unit();
    const int last_column = plot.right - 1;
    const int last_row = plot.bottom - 1;
    const int t = metrics.height();

    const std::vector<AxisTick> columns = HorizontalTicks(across, plot.Width());
    const std::vector<AxisTick> rows = VerticalTicks(up, plot.Height());
    const auto column_of = [&](double value) {
        return plot.left + static_cast<int>(std::lround((value - across.min) * unit));
    };
    const auto row_of = [&](double value) {
        return last_row - static_cast<int>(std::lround((value - up.min) * unit));
    };

    if (model.Grid()) {
        // Not on the plot's outer rows and columns: the frame is beside them.
        painter.setPen(CosmeticPen(grid, Qt::DotLine));
        for (const AxisTick& tick : columns) {
            const int column = column_of(tick.value);
            if (column > plot.left && column < last_column)
                painter.drawLine(column, plot.top, column, last_row);
        }
        for (const AxisTick& tick : rows) {
            const int row = row_of(tick.value);
            if (row > plot.top && row < last_row)
                painter.drawLine(plot.left, row, last_column, row);
        }
    }
    painter.setPen(CosmeticPen(ink));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot.left - 1, plot.top - 1, plot.Width() + 1, plot.Height() + 1);
    for (const AxisTick& tick : columns)
        painter.drawLine(column_of(tick.value), plot.bottom, column_of(tick.value), plot.bottom + kTickLength - 1);
    for (const AxisTick& tick : rows)
        painter.drawLine(plot.left - kTickLength, row_of(tick.value), plot.left - 1, row_of(tick.value));
    if (!text)
        return;

    const int label_top = plot.bottom + kTickLength + 1;
    const int gap = std::max(t / 2, 2);
    int free_from = std::numeric_limits<int>::min();   // the first column right of the last label
    for (const AxisTick& tick : columns) {
        const QString label = ToQString(tick.label);
        const int width = metrics.horizontalAdvance(label);
        const int left = column_of(tick.value) - width / 2;
        if (left < free_from)
            continue;
        painter.drawText(QRect(left, label_top, width, t), Qt::AlignHCenter | Qt::AlignTop, label);
        free_from = left + width + gap;
    }
    int widest_row_label = 0;
    int free_above = std::numeric_limits<int>::max();   // the row above the last label, going up
    for (const AxisTick& tick : rows) {
        const int top = row_of(tick.value) - t / 2;
        if (top + t > free_above)
            continue;
        const QString label = ToQString(tick.label);
        const int width = metrics.horizontalAdvance(label);
        widest_row_label = std::max(widest_row_label, width);
        painter.drawText(QRect(plot.left - kTickLength - 2 - width, top, width, t), Qt::AlignRight | Qt::AlignVCenter,
                         label);
        free_above = top - gap / 2;
    }
    const Rect& client = model.ClientArea();
    painter.drawText(QRect(plot.left, label_top + t + t / 4, plot.Width(), t), Qt::AlignHCenter | Qt::AlignTop,
                     ToQString(model.HorizontalTitle()));
    // The vertical title reads upwards, left of the labels.
    const int title_right = std::max(plot.left - kTickLength - 2 - widest_row_label - t / 4, client.left + t);
    painter.save();
    painter.translate(title_right - t, plot.top + plot.Height() / 2.0);
    painter.rotate(-90);
    painter.drawText(QRect(-plot.Height() / 2, 0, plot.Height(), t), Qt::AlignHCenter | Qt::AlignTop,
                     ToQString(model.VerticalTitle()));
    painter.restore();
}

struct BoxCorner {
    double x;
    double y;
    double z;
};

QPointF Projected(const PathChartModel& model, const BoxCorner& corner)
{
    const ScreenPoint point = model.Projection().Project(corner.x, corner.y, corner.z);
    return {point.x, point.y};
}

// Draws `text` beside the point `at`, on the side `normal` (a unit vector)
// points to, `gap` pixels clear of it; returns how far the text reaches
// from `at` along `normal`.
double DrawLabelBeside(QPainter& painter, const QFontMetrics& metrics, QPointF at, QPointF normal, double gap,
                       const QString& text)
{
    const double width = metrics.horizontalAdvance(text);
    const double height = metrics.height();
    // Half the text box's extent along the normal.
    const double half = std::abs(normal.x()) * width / 2 + std::abs(normal.y()) * height / 2;
    const QPointF middle = at + normal * (gap + half);
    painter.drawText(QRectF(middle.x() - width / 2 - 1, middle.y() - height / 2, width + 2, height), Qt::AlignCenter,
                     text);
    return gap + 2 * half;
}

void PaintSpaceBox(QPainter& painter, const PathChartModel& model, const QFontMetrics& metrics, bool text)
{
    const AxisRange* ranges[3] = {&model.XRange(), &model.YRange(), &model.ZRange()};
    const PathChartProjection& projection = model.Projection();
    // Corner k has bit 0 for x, 1 for y, 2 for z: set means the maximum.
    std::array<BoxCorner, 8> corners{};
    int back = 0;
    double deepest = -INFINITY;
    for (int k = 0; k < 8; ++k) {
        corners[k] = {k & 1 ? ranges[0]->max : ranges[0]->min, k & 2 ? ranges[1]->max : ranges[1]->min,
                      k & 4 ? ranges[2]->max : ranges[2]->min};
        const double depth = projection.Depth(corners[k].x, corners[k].y, corners[k].z);
        if (depth > deepest) {
            deepest = depth;
            back = k;
        }
    }
    const QColor ink = ToQColor(model.TextColor());
    const QColor faint = Mixed(model.TextColor(), model.UpperBackground(), 0.5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);

    if (model.Grid()) {
        // Lines on the three walls behind the path: the planes through the
        // corner farthest from the viewer.
        painter.setPen(CosmeticPen(faint, Qt::DotLine));
        for (int wall = 0; wall < 3; ++wall) {
            for (int along = 0; along < 3; ++along) {
                if (along == wall)
                    continue;
                const int other = 3 - wall - along;
                for (const AxisTick& tick : NiceTicks(*ranges[along], 5)) {
                    double from[3];
                    double to[3];
                    from[wall] = to[wall] = back & (1 << wall) ? ranges[wall]->max : ranges[wall]->min;
                    from[along] = to[along] = tick.value;
                    from[other] = ranges[other]->min;
                    to[other] = ranges[other]->max;
                    painter.drawLine(Projected(model, {from[0], from[1], from[2]}),
                                     Projected(model, {to[0], to[1], to[2]}));
                }
            }
        }
    }
    // Each axis is labelled along one of its four edges on the box's
    // outline, away from the path: X and Y along the lowest on the screen,
    // Z along the leftmost.
    int labelled[3] = {0, 0, 0};   // the edge's corner at the axis minimum
    for (int axis = 0; axis < 3; ++axis) {
        const int bit = 1 << axis;
        double best = -INFINITY;
        for (int k = 0; k < 8; ++k) {
            if (k & bit)
                continue;
            const QPointF middle = (Projected(model, corners[k]) + Projected(model, corners[k | bit])) / 2;
            const double score = axis == 2 ? -middle.x() : middle.y();
            if (score > best) {
                best = score;
                labelled[axis] = k;
            }
        }
    }
    // The twelve edges: the labelled ones in full ink, the three meeting at
    // the hidden corner dotted, the rest fainter.
    for (int k = 0; k < 8; ++k) {
        for (int axis = 0; axis < 3; ++axis) {
            const int bit = 1 << axis;
            if (k & bit)
                continue;
            const int other = k | bit;
            const bool hidden = k == back || other == back;
            const bool is_axis = k == labelled[axis];
            painter.setPen(CosmeticPen(is_axis ? ink : faint, hidden && !is_axis ? Qt::DotLine : Qt::SolidLine));
            painter.drawLine(Projected(model, corners[k]), Projected(model, corners[other]));
        }
    }
    if (text) {
        painter.setPen(CosmeticPen(ink));
        const ScreenPoint centre_point =
            projection.Project((ranges[0]->min + ranges[0]->max) / 2, (ranges[1]->min + ranges[1]->max) / 2,
                               (ranges[2]->min + ranges[2]->max) / 2);
        const QPointF centre(centre_point.x, centre_point.y);
        const std::u16string* titles[3] = {&model.HorizontalTitle(), &model.DepthTitle(), &model.VerticalTitle()};
        const double t = metrics.height();
        for (int axis = 0; axis < 3; ++axis) {
            const QPointF start = Projected(model, corners[labelled[axis]]);
            const QPointF end = Projected(model, corners[labelled[axis] | (1 << axis)]);
            const QPointF middle = (start + end) / 2;
            // Labels go beside the edge, on the side away from the centre;
            // an edge seen end-on has no side, so they go straight out.
            QPointF normal(start.y() - end.y(), end.x() - start.x());
            if (std::hypot(normal.x(), normal.y()) < 1)
                normal = middle - centre;
            if (QPointF::dotProduct(normal, middle - centre) < 0)
                normal = -normal;
            const double length = std::hypot(normal.x(), normal.y());
            normal = length > 0 ? normal / length : QPointF(0, 1);
            double reach = 0;
            for (const AxisTick& tick : NiceTicks(*ranges[axis], 4)) {
                BoxCorner at = corners[labelled[axis]];
                (axis == 0 ? at.x : axis == 1 ? at.y : at.z) = tick.value;
                reach = std::max(reach, DrawLabelBeside(painter, metrics, Projected(model, at), normal, t / 3,
                                                        ToQString(tick.label)));
            }
            DrawLabelBeside(painter, metrics, middle, normal, reach + t / 3, ToQString(*titles[axis]));
        }
    }
    painter.restore();
}

}  // namespace

PathChartMargins MeasurePathChartMargins(const PathChartModel& model, const QFont& font, int width, int height)
{
    const QFontMetrics metrics(font);
    const int t = std::max(metrics.height(), 1);
    PathChartMargins margins;
    margins.around_box = 2 * t;
    const std::vector<AxisTick> rows = VerticalTicks(model.VerticalRange(), height);
    const std::vector<AxisTick> columns = HorizontalTicks(model.HorizontalRange(), width);
    margins.left = t + t / 4 + WidestLabel(rows, metrics) + kTickLength + 2 + 2;
    margins.bottom = kTickLength + 1 + t + t / 4 + t + t / 4;
    margins.top = t / 2 + 1;
    margins.right = std::max(t / 2, WidestLabel(columns, metrics) / 2) + 1;
    return margins;
}

void LayOutPathChart(PathChartModel& model, const QFont& font, int width, int height)
{
    model.Layout(width, height, MeasurePathChartMargins(model, font, width, height));
}

void PaintPathChart(QPainter& painter, const PathChartModel& model, const QFont& font,
                    const PathChartPaintOptions& options)
{
    painter.save();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    PaintBackground(painter, model);
    if (!model.PlotArea().IsEmpty()) {
        if (model.Mode() == PathChartMode::k2D) {
            PaintPlaneAxes(painter, model, metrics, options.text);
            PaintSeries(painter, model, model.PlotArea());
        } else {
            PaintSpaceBox(painter, model, metrics, options.text);
            PaintSeries(painter, model, model.ClientArea());
        }
    }
    painter.restore();
}

void PaintRubberBand(QPainter& painter, const PathChartModel& model, const Rect& band)
{
    painter.save();
    painter.setPen(CosmeticPen(ToQColor(model.TextColor()), Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(band.left, band.top, band.Width(), band.Height());
    painter.restore();
}

}  // namespace ovra::platform
