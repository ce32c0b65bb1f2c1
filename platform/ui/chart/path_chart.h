#pragma once

// The backplot's chart: series of path points drawn as lines in 2D (one
// plane, equal units across and up) or in an orthographic 3D view, with a
// rubber-band zoom in 2D, rotation by dragging in 3D and point picking in
// both. What it shows and how it reads the mouse is PathChartModel; this
// widget paints the model (PathChartPainter) and forwards its input.
//
// The painted chart is kept as an image while nothing changes, so the
// rubber band and a repaint of an unchanged chart cost one copy.

#include "platform/ui/chart/path_chart_model.h"
#include "platform/ui/chart/path_chart_operations.h"

#include <QImage>
#include <QWidget>

namespace ovra::platform {

class PathChart final : public QWidget, public PathChartOperations {
    Q_OBJECT

public:
    explicit PathChart(QWidget* parent = nullptr);
    ~PathChart() override;

    void SetMode(PathChartMode mode) override;
    void SetBackground(ColorRef upper, ColorRef lower) override;
    void SetTextColor(ColorRef color) override;
    void SetMissingValue(float value) override;
    void ResetView3D() override;
    void SetPlaneAxes(PathAxis horizontal, PathAxis vertical) override;
    void SetAxisTitles(std::u16string horizontal, std::u16string vertical, std::u16string depth) override;
    void SetGrid(bool on) override;
    void SetRanges2D(const AxisRange& horizontal, const AxisRange& vertical) override;
    void SetRanges3D(const AxisRange& x, const AxisRange& y, const AxisRange& z) override;
    void SetSeries(std::vector<PathSeriesView> series) override;
    void Clear() override;
    void SetPointMarkers(bool on) override;
    void Refresh() override;

    // The model laid out for the widget's current size and font.
    const PathChartModel& Model();

    QSize sizeHint() const override { return {400, 300}; }

signals:
    // A click within a few pixels of a drawn point: the series' index in the
    // list given to SetSeries and the point's index in that series.
    void pointClicked(int series, quint64 point);
    // A click away from every drawn point (also before any data).
    void backgroundClicked();
    // A 2D rubber band was released: the model extents under it. The chart
    // keeps its ranges; the plot sets new ones if it wants the zoom.
    void zoomed(double horizontalMin, double horizontalMax, double verticalMin, double verticalMax);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The layout and the picture must be made again.
    void Changed();
    void EnsureLayout();
    void ShowPointTip(QPoint at, QPoint global);

    PathChartModel m_Model;
    QImage m_Picture;
    bool m_PictureValid = false;
    bool m_LayoutValid = false;
};

}  // namespace ovra::platform
