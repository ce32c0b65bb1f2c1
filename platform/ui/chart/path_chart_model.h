#pragma once

// What a path chart shows and how it answers the mouse, without Qt: the
// settings the plot gives it, the layout of the plot area, the projection,
// point picking, the rubber-band zoom and the 3D rotation. The PathChart
// widget paints from it and forwards its input to it.

#include "platform/core/drawing/rect.h"
#include "platform/ui/chart/path_chart_projection.h"
#include "platform/ui/chart/path_chart_types.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ovra::platform {

// A click this close to a drawn point picks it.
inline constexpr int kPickRadius = 5;
// A press that moves less than this in both directions before its release
// is a click; once it moves this far it is a drag.
inline constexpr int kDragThreshold = 3;

// Room the 2D chart keeps around its plot area for the tick labels and axis
// titles; the 3D chart keeps `around_box` on every side of its box.
struct PathChartMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int around_box = 0;
};

// A point of the chart's series: the series' index in the list it was given
// and the point's index in that series.
struct PathChartPick {
    int series = 0;
    std::uint64_t point = 0;

    friend bool operator==(const PathChartPick&, const PathChartPick&) = default;
};

// What a press-and-release ends in.
struct PathChartGesture {
    enum class Kind {
        kNone,              // a drag that was no zoom (3D rotation, a band of no width), or no press
        kPointClick,        // `pick` holds the point
        kBackgroundClick,   // a click away from every drawn point
        kZoom,              // the 2D rubber band: `horizontal` and `vertical` under it
    };
    Kind kind = Kind::kNone;
    PathChartPick pick;
    AxisRange horizontal;
    AxisRange vertical;
};

// What a mouse move asks the widget to repaint.
enum class PathChartRepaint {
    kNothing,
    kOverlay,   // the rubber band moved; the picture below is unchanged
    kPicture,   // the 3D view turned
};

class PathChartModel {
public:
    PathChartModel();

    // Settings. Each clears a gesture in progress where it would change what
    // the gesture refers to.
    void SetMode(PathChartMode mode);
    void SetBackground(ColorRef upper, ColorRef lower);
    void SetTextColor(ColorRef color) { m_TextColor = color; }
    void SetMissingValue(float value) { m_MissingValue = value; }
    // 2D: the coordinates drawn across and up (XY unless set).
    void SetPlaneAxes(PathAxis horizontal, PathAxis vertical);
    // Across, up and (in 3D) depth.
    void SetAxisTitles(std::u16string horizontal, std::u16string vertical, std::u16string depth);
    void SetGrid(bool on) { m_Grid = on; }
    // Ranges are kept as DrawableRange makes them.
    void SetRanges2D(const AxisRange& horizontal, const AxisRange& vertical);
    void SetRanges3D(const AxisRange& x, const AxisRange& y, const AxisRange& z);
    void SetSeries(std::vector<PathSeriesView> series);
    void Clear() { SetSeries({}); }
    void SetPointMarkers(bool on) { m_PointMarkers = on; }
    void ResetView3D();

    PathChartMode Mode() const { return m_Mode; }
    ColorRef UpperBackground() const { return m_UpperBackground; }
    ColorRef LowerBackground() const { return m_LowerBackground; }
    ColorRef TextColor() const { return m_TextColor; }
    float MissingValue() const { return m_MissingValue; }
    PathAxis HorizontalAxis() const { return m_HorizontalAxis; }
    PathAxis VerticalAxis() const { return m_VerticalAxis; }
    const std::u16string& HorizontalTitle() const { return m_HorizontalTitle; }
    const std::u16string& VerticalTitle() const { return m_VerticalTitle; }
    const std::u16string& DepthTitle() const { return m_DepthTitle; }
    bool Grid() const { return m_Grid; }
    bool PointMarkers() const { return m_PointMarkers; }
    const AxisRange& HorizontalRange() const { return m_Horizontal; }
    const AxisRange& VerticalRange() const { return m_Vertical; }
    const AxisRange& XRange() const { return m_X; }
    const AxisRange& YRange() const { return m_Y; }
    const AxisRange& ZRange() const { return m_Z; }
    const std::vector<PathSeriesView>& Series() const { return m_Series; }
    const PathView3D& View3D() const { return m_View; }

    // Layout for a client area of width x height pixels. The 2D plot area is
    // the client less the margins, narrowed in one direction so that both
    // axes have the same pixels per unit (a circle stays round) and centred;
    // it is empty when less than 2 x 2 pixels are left. The 3D area is the
    // client less `around_box` each side. Call again after any setting that
    // changes the margins; the settings that move the plot (mode, axes,
    // ranges, view) lay it out again with the last size and margins.
    void Layout(int width, int height, const PathChartMargins& margins);
    const Rect& ClientArea() const { return m_Client; }
    // 2D: the letterboxed plot area; 3D: the area the box is fitted in.
    const Rect& PlotArea() const { return m_Plot; }
    const PathChartProjection& Projection() const { return m_Projection; }
    // 2D: pixels per model unit on both axes (0 with an empty plot area).
    double Unit() const { return m_Unit; }

    // The drawn point nearest to (x, y) within kPickRadius pixels and inside
    // the plot area; among points equally near, the one painted last (the
    // later series, the later point). Reads every drawn point.
    std::optional<PathChartPick> PickPoint(double x, double y) const;

    // The model extents under a 2D band (pixel corners in either order),
    // clipped to the plot area; nothing in 3D, with an empty plot area, or
    // when the clipped band has no width or no height.
    std::optional<PathChartGesture> ZoomUnder(const Rect& band) const;

    // The mouse (left button): press, moves while held, release.
    void Press(Point at);
    PathChartRepaint Drag(Point to);
    PathChartGesture Release(Point at);
    // Drops a press or drag in progress (Escape, focus lost, new settings).
    void CancelGesture() { m_Gesture = GestureState::kIdle; }
    // The band to draw over the 2D picture while dragging, normalized.
    std::optional<Rect> RubberBand() const;

private:
    enum class GestureState { kIdle, kPressed, kBand, kRotating };

    void Relayout();

    PathChartMode m_Mode = PathChartMode::k2D;
    ColorRef m_UpperBackground = 0xFFFFFF;
    ColorRef m_LowerBackground = 0xFFFFFF;
    ColorRef m_TextColor = 0;
    float m_MissingValue = NAN;   // matches no coordinate until set
    PathAxis m_HorizontalAxis = PathAxis::kX;
    PathAxis m_VerticalAxis = PathAxis::kY;
    std::u16string m_HorizontalTitle = u"X-Axis";
    std::u16string m_VerticalTitle = u"Y-Axis";
    std::u16string m_DepthTitle = u"Z-Axis";
    bool m_Grid = false;
    bool m_PointMarkers = false;
    AxisRange m_Horizontal;   // 2D
    AxisRange m_Vertical;
    AxisRange m_X;            // 3D
    AxisRange m_Y;
    AxisRange m_Z;
    std::vector<PathSeriesView> m_Series;
    PathView3D m_View = kStartingView3D;

    int m_Width = 0;
    int m_Height = 0;
    Rect m_Client;
    Rect m_Plot;
    PathChartMargins m_Margins;
    double m_Unit = 0;
    PathChartProjection m_Projection;

    GestureState m_Gesture = GestureState::kIdle;
    Point m_PressedAt;
    Point m_DraggedTo;
};

}  // namespace ovra::platform
