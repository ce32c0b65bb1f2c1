#pragma once

// Where a path point lands on the chart: an affine map from model
// coordinates to pixels (x to the right, y down), the same form for the 2D
// plane and the orthographic 3D view, so drawing and picking a point cost a
// few multiplications either way.

#include "platform/core/drawing/rect.h"
#include "platform/ui/chart/path_chart_types.h"

namespace ovra::platform {

struct ScreenPoint {
    double x = 0;
    double y = 0;
};

// The 3D view's direction. Yaw turns the path about its vertical (Z) axis;
// pitch tilts it towards the viewer, positive looking down from above.
struct PathView3D {
    double yaw_degrees = 30;
    double pitch_degrees = 25;

    friend bool operator==(const PathView3D&, const PathView3D&) = default;
};

// The view a 3D chart starts with: angled from the front right and above.
inline constexpr PathView3D kStartingView3D{};

// How far a drag of one pixel turns the 3D view.
inline constexpr double kDegreesPerDragPixel = 0.5;

// `view` turned by a drag of (dx, dy) pixels: across turns about the
// vertical axis (yaw kept within ±180), down tilts to look more from above
// (pitch held within ±90, so the view never turns upside down).
PathView3D DraggedView(PathView3D view, double dx, double dy);

class PathChartProjection {
public:
    // Everything maps to (0, 0).
    PathChartProjection() = default;

    // The plane view: `horizontal` across with `h` from plot.left to
    // plot.left + (h.max - h.min) * unit, `vertical` up with `v.min` on the
    // plot's bottom row, both at `unit` pixels a model unit. Ranges must be
    // drawable (DrawableRange).
    static PathChartProjection Plane(PathAxis horizontal, PathAxis vertical, const AxisRange& h, const AxisRange& v,
                                     const Rect& plot, double unit);

    // The 3D view of the box x × y × z (drawable ranges): X across, Z up, Y
    // in depth, one scale on all three axes; the box's centre at the centre
    // of `area`, and the box as large as fits `area` in every direction, so
    // turning the view never changes its size.
    static PathChartProjection Space(const AxisRange& x, const AxisRange& y, const AxisRange& z,
                                     const PathView3D& view, const Rect& area);

    // Coordinates are taken relative to a point of the box first: a view
    // zoomed far from the origin keeps its precision.
    ScreenPoint Project(double x, double y, double z) const
    {
        x -= m_Centre[0];
        y -= m_Centre[1];
        z -= m_Centre[2];
        return {x * m_X[0] + y * m_X[1] + z * m_X[2] + m_Origin[0], x * m_Y[0] + y * m_Y[1] + z * m_Y[2] + m_Origin[1]};
    }
    ScreenPoint Project(const PathSeriesPoint& point) const { return Project(point.x, point.y, point.z); }

    // The 3D view only: how far behind the box's centre a point lies (pixels;
    // larger is farther from the viewer). 0 in the plane view.
    double Depth(double x, double y, double z) const
    {
        return (x - m_Centre[0]) * m_Depth[0] + (y - m_Centre[1]) * m_Depth[1] + (z - m_Centre[2]) * m_Depth[2];
    }

    // The plane view only: the model values (across, up) under a pixel.
    double HorizontalValue(double screen_x) const { return m_HorizontalMin + (screen_x - m_Left) / m_Unit; }
    double VerticalValue(double screen_y) const { return m_VerticalMin + (m_Bottom - screen_y) / m_Unit; }

private:
    double m_Centre[3] = {0, 0, 0};   // model point that lands on m_Origin
    double m_X[3] = {0, 0, 0};        // screen x per model unit along x, y and z
    double m_Y[3] = {0, 0, 0};
    double m_Depth[3] = {0, 0, 0};
    double m_Origin[2] = {0, 0};
    // The plane view's inverse.
    double m_HorizontalMin = 0;
    double m_VerticalMin = 0;
    double m_Left = 0;
    double m_Bottom = 0;
    double m_Unit = 1;
};

}  // namespace ovra::platform
