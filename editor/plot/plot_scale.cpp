/*
 * Maps a plane view to the two axes it draws and works out axis ranges for an even scale.
 * AxesOfPlane picks the axes, RangeOf reads their limits from the extent, and the shorter ranges
 * are widened about their middle, so the path stays centred. The 2D function leaves the caller's
 * extent alone, while the 3D one may write to it.
 */
#include "editor/plot/plot_scale.h"

#include <cmath>

namespace ovra {

using platform::AxisRange;
using platform::PathAxis;

PlaneAxes AxesOfPlane(std::int32_t planeView)
{
    switch (planeView) {
    case kLathePlane: return {PathAxis::kZ, PathAxis::kX};
    case kPlaneYZ: return {PathAxis::kY, PathAxis::kZ};
    case kPlaneXZ: return {PathAxis::kX, PathAxis::kZ};
    default: return {PathAxis::kX, PathAxis::kY};
    }
}

std::u16string AxisTitle(PathAxis axis)
{
    switch (axis) {
    case PathAxis::kX: return u"X-Axis";
    case PathAxis::kY: return u"Y-Axis";
    case PathAxis::kZ: return u"Z-Axis";
    }
    return {};
}

AxisRange RangeOf(const PathBounds& extent, PathAxis axis)
{
    switch (axis) {
    case PathAxis::kX: return {extent.XMin, extent.XMax};
    case PathAxis::kY: return {extent.YMin, extent.YMax};
    case PathAxis::kZ: return {extent.ZMin, extent.ZMax};
    }
    return {};
}

// Writes the one axis in place; the limits of the other two stay as they were.
void SetRange(PathBounds& extent, PathAxis axis, const AxisRange& range)
{
    switch (axis) {
    case PathAxis::kX: extent.XMin = range.min, extent.XMax = range.max; break;
    case PathAxis::kY: extent.YMin = range.min, extent.YMax = range.max; break;
    case PathAxis::kZ: extent.ZMin = range.min, extent.ZMax = range.max; break;
    }
}

namespace {

void Widen(AxisRange& range, double by)
{
    range.min -= by;
    range.max += by;
}

double Length(const AxisRange& range)
{
    return range.max - range.min;
}

void ZeroIfNotNumber(double& value)
{
    if (std::isnan(value))
        value = 0;
}

}  // namespace

Ranges2D EqualScaleRanges2D(const PathBounds& extent, std::int32_t planeView)
{
    const PlaneAxes axes = AxesOfPlane(planeView);
    Ranges2D ranges{RangeOf(extent, axes.horizontal), RangeOf(extent, axes.vertical)};
    const double across = Length(ranges.horizontal);
    const double up = Length(ranges.vertical);
    // X from 0 to 10 and Y from 0 to 4 give 3, so Y becomes -3 to 7 and keeps its middle at 2.
    const double half = std::fabs(across - up) / 2;
    if (across < up)
        Widen(ranges.horizontal, half);
    else if (up < across)
        Widen(ranges.vertical, half);
    return ranges;
}

Ranges3D EqualScaleRanges3D(PathBounds& bounds)
{
    // This comes before the lengths are taken: a NaN length fails every comparison below, so no
    // range would be widened and the NaN would reach the caller.
    for (double* value : {&bounds.XMin, &bounds.XMax, &bounds.YMin, &bounds.YMax, &bounds.ZMin, &bounds.ZMax})
        ZeroIfNotNumber(*value);
    Ranges3D ranges{RangeOf(bounds, PathAxis::kX), RangeOf(bounds, PathAxis::kY), RangeOf(bounds, PathAxis::kZ)};
    const double dx = Length(ranges.x);
    const double dy = Length(ranges.y);
    const double dz = Length(ranges.z);
    // The order of the tests decides ties: X before Y, and Z only when it is
    // strictly the largest.
    if (dx >= dy && dx > dz) {
        // Lengths of 10, 4 and 6 widen Y by 3 and Z by 2 at both ends, so each spans 10.
        Widen(ranges.y, (dx - dy) / 2);
        Widen(ranges.z, (dx - dz) / 2);
    } else if (dx <= dy && dy > dz) {
        Widen(ranges.x, (dy - dx) / 2);
        Widen(ranges.z, (dy - dz) / 2);
    } else if (dx < dz && dy < dz) {
        Widen(ranges.x, (dz - dx) / 2);
        Widen(ranges.y, (dz - dy) / 2);
    }
    return ranges;
}

}  // namespace ovra
