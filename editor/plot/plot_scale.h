#pragma once

// The plot's axis ranges: which coordinates a 2D plane draws across and up,
// and the ranges that give every axis the same scale, so a circle stays round.

#include "editor/backplot/path_point.h"
#include "platform/ui/chart/path_chart_types.h"

#include <cstdint>
#include <string>

namespace ovra {

// PlotViewState::PlaneView values.
inline constexpr std::int32_t kLathePlane = 0;   // Z across, X up
inline constexpr std::int32_t kPlaneXY = 1;
inline constexpr std::int32_t kPlaneYZ = 2;
inline constexpr std::int32_t kPlaneXZ = 3;

struct PlaneAxes {
    platform::PathAxis horizontal = platform::PathAxis::kX;
    platform::PathAxis vertical = platform::PathAxis::kY;
};

// XY: X and Y; XZ: X and Z; YZ: Y and Z; the lathe plane: Z and X. Any other
// value is XY.
PlaneAxes AxesOfPlane(std::int32_t planeView);
// "X-Axis", "Y-Axis" or "Z-Axis".
std::u16string AxisTitle(platform::PathAxis axis);

// One axis of a six-value extent (X min, X max, Y min, ...).
platform::AxisRange RangeOf(const PathBounds& extent, platform::PathAxis axis);
void SetRange(PathBounds& extent, platform::PathAxis axis, const platform::AxisRange& range);

struct Ranges2D {
    platform::AxisRange horizontal;
    platform::AxisRange vertical;
};

// The plane's two ranges of `extent`, the smaller widened at both ends by
// half the difference, so both have the same length.
Ranges2D EqualScaleRanges2D(const PathBounds& extent, std::int32_t planeView);

struct Ranges3D {
    platform::AxisRange x;
    platform::AxisRange y;
    platform::AxisRange z;
};

// The bounds' three ranges with the two smaller widened to the largest.
// Bounds that are not numbers become 0 in `bounds` itself first.
Ranges3D EqualScaleRanges3D(PathBounds& bounds);

}  // namespace ovra
