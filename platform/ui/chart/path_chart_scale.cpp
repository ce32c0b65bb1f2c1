#include "platform/ui/chart/path_chart_scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ovra::platform {

namespace {

double DrawableBound(double value)
{
    if (std::isnan(value))
        return 0;
    return std::clamp(value, -kLargestAxisBound, kLargestAxisBound);
}

// 1, 2 or 5 times a power of ten, the nearest to `raw`.
double RoundStep(double raw)
{
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double normalized = raw / magnitude;
    if (normalized < 1.5)
        return magnitude;
    if (normalized < 3)
        return 2 * magnitude;
    if (normalized < 7)
        return 5 * magnitude;
    return 10 * magnitude;
}

}  // namespace

AxisRange DrawableRange(AxisRange range)
{
    range.min = DrawableBound(range.min);
    range.max = DrawableBound(range.max);
    if (range.min > range.max)
        std::swap(range.min, range.max);
    if (range.min == range.max) {
        // Beyond 2^53 one unit is below the bound's precision and would
        // leave the width 0: a millionth of the bound then.
        const double half = std::max(1.0, std::abs(range.min) * 1e-6);
        range.min -= half;
        range.max += half;
    }
    return range;
}

std::vector<AxisTick> NiceTicks(AxisRange range, int target)
{
    std::vector<AxisTick> ticks;
    if (target < 1)
        return ticks;
    range = DrawableRange(range);
    const double step = RoundStep((range.max - range.min) / std::min(target, kMaxAxisTicks));
    if (!std::isfinite(step) || step <= 0)
        return ticks;
    // A hair of tolerance keeps the ends: -0.3 / 0.1 is -2.9999999999999996.
    const double first = std::ceil(range.min / step - 1e-9);
    const double last = std::floor(range.max / step + 1e-9);
    // With bounds far larger than their width (1e15 wide by 1e-3), neighbouring
    // multiples of the step are the same double: stop at the first repeat.
    double previous = -INFINITY;
    for (int i = 0; i <= kMaxAxisTicks && first + i <= last; ++i) {
        double value = (first + i) * step;
        if (value <= previous)
            break;
        previous = value;
        if (std::abs(value) < step * 1e-9)
            value = 0;   // no "-0" and no 1e-17 where the axis crosses zero
        ticks.push_back({value, FormatTickLabel(value, step)});
    }
    return ticks;
}

std::string FormatTickLabel(double value, double step)
{
    char text[64];
    std::to_chars_result written{};
    const double magnitude = std::max(std::abs(value), step);
    if (magnitude < 1e9 && step >= 1e-6) {
        const int decimals = std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, 6);
        written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    } else {
        written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    }
    return written.ec == std::errc{} ? std::string(text, written.ptr) : std::string();
}

}  // namespace ovra::platform
