/*
 * Works out the coefficients that Project and Depth later apply to every point, so the
 * trigonometry is done once per view. Plane and Space each start from a default projection and set
 * just the fields their view uses: Plane leaves the depth row at zero, and Space leaves the
 * inverse fields at their defaults. DraggedView changes only the angles; a projection already
 * built keeps its old ones until Space is called again.
 */
#include "platform/ui/chart/path_chart_projection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovra::platform {

namespace {

constexpr double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

int AxisIndex(PathAxis axis)
{
    return axis == PathAxis::kX ? 0 : axis == PathAxis::kY ? 1 : 2;
}

}  // namespace

PathView3D DraggedView(PathView3D view, double dx, double dy)
{
    // A NaN let in here would stay in the angles through every later drag.
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return view;
    // The remainder is taken to the nearest multiple of 360: 170 degrees plus a 40 pixel drag is
    // 190, which becomes -170.
    view.yaw_degrees = std::remainder(view.yaw_degrees + dx * kDegreesPerDragPixel, 360.0);
    view.pitch_degrees = std::clamp(view.pitch_degrees + dy * kDegreesPerDragPixel, -90.0, 90.0);
    return view;
}

PathChartProjection PathChartProjection::Plane(PathAxis horizontal, PathAxis vertical, const AxisRange& h,
                                               const AxisRange& v, const Rect& plot, double unit)
{
    PathChartProjection projection;
    projection.m_HorizontalMin = h.min;
    projection.m_VerticalMin = v.min;
    projection.m_Left = plot.left;
    projection.m_Bottom = plot.bottom - 1;
    projection.m_Unit = unit;
    // The axis not named keeps zero coefficients, so its coordinate moves nothing.
    projection.m_Centre[AxisIndex(horizontal)] = h.min;
    projection.m_Centre[AxisIndex(vertical)] = v.min;
    projection.m_X[AxisIndex(horizontal)] = unit;
    projection.m_Y[AxisIndex(vertical)] = -unit;
    projection.m_Origin[0] = plot.left;
    projection.m_Origin[1] = projection.m_Bottom;
    return projection;
}

PathChartProjection PathChartProjection::Space(const AxisRange& x, const AxisRange& y, const AxisRange& z,
                                               const PathView3D& view, const Rect& area)
{
    const double dx = x.max - x.min;
    const double dy = y.max - y.min;
    const double dz = z.max - z.min;
    const double largest = std::max({dx, dy, dz});
    PathChartProjection projection;
    // Negated so that a NaN size is refused as well as zero, before the divisions below.
    if (!(largest > 0) || area.IsEmpty())
        return projection;
    // The box scaled so that its longest side is 1; then its half diagonal is
    // the radius of every view of it.
    const double fx = dx / largest;
    const double fy = dy / largest;
    const double fz = dz / largest;
    const double radius = std::sqrt(fx * fx + fy * fy + fz * fz) / 2;
    // For a cube in a 201 x 101 area, 50 pixels over a radius of 0.866 gives sides of about 57.7
    // pixels.
    const double fit = (std::min(area.Width(), area.Height()) - 1) / 2.0 / radius;
    const double scale = fit / largest;   // pixels a model unit

    const double yaw = Radians(view.yaw_degrees);
    const double pitch = Radians(view.pitch_degrees);
    const double cos_yaw = std::cos(yaw);
    const double sin_yaw = std::sin(yaw);
    const double cos_pitch = std::cos(pitch);
    const double sin_pitch = std::sin(pitch);
    // Relative to the centre: across = x cos(yaw) + y sin(yaw); depth =
    // -x sin(yaw) + y cos(yaw); up = z cos(pitch) + depth sin(pitch); away
    // from the viewer = depth cos(pitch) - z sin(pitch).
    projection.m_Centre[0] = x.min + dx / 2;
    projection.m_Centre[1] = y.min + dy / 2;
    projection.m_Centre[2] = z.min + dz / 2;
    projection.m_X[0] = scale * cos_yaw;
    projection.m_X[1] = scale * sin_yaw;
    projection.m_X[2] = 0;
    // The signs are those of "up" reversed, since screen y grows downwards.
    projection.m_Y[0] = scale * sin_yaw * sin_pitch;
    projection.m_Y[1] = -scale * cos_yaw * sin_pitch;
    projection.m_Y[2] = -scale * cos_pitch;
    projection.m_Depth[0] = -scale * sin_yaw * cos_pitch;
    projection.m_Depth[1] = scale * cos_yaw * cos_pitch;
    projection.m_Depth[2] = -scale * sin_pitch;
    // The middle of the pixel indices: 101 columns from 0 centre on 50.
    projection.m_Origin[0] = area.left + (area.Width() - 1) / 2.0;
    projection.m_Origin[1] = area.top + (area.Height() - 1) / 2.0;
    return projection;
}

}  // namespace ovra::platform
