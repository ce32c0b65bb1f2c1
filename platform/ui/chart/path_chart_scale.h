#pragma once

// Axis ranges and their round tick values, for the path chart's axes and grid.

#include "platform/ui/chart/path_chart_types.h"

#include <string>
#include <vector>

namespace ovra::platform {

// The largest bound a drawn range keeps: twice it still fits a double, so a
// range's width is always a finite number.
inline constexpr double kLargestAxisBound = 1e300;

// `range` made fit to draw: a bound that is not a number becomes 0, an
// infinite or larger bound is held to ±kLargestAxisBound, a minimum above
// the maximum swaps with it, and a range whose ends are equal is widened by
// one unit each side, or by a millionth of its bound where one unit is below
// the bound's precision (every point of an all-equal path then lies in its
// middle instead of dividing by a zero width).
AxisRange DrawableRange(AxisRange range);

struct AxisTick {
    double value = 0;
    std::string label;
};

// Ticks at round values (1, 2 or 5 times a power of ten) inside the drawable
// form of `range`, about `target` of them and never more than kMaxAxisTicks;
// none for a target below 1. Labels show as many
// decimals as the step needs, and exponent form for very large or very small
// values; they never depend on the locale.
inline constexpr int kMaxAxisTicks = 100;
std::vector<AxisTick> NiceTicks(AxisRange range, int target);

// `value` as a tick label for ticks `step` apart.
std::string FormatTickLabel(double value, double step);

}  // namespace ovra::platform
