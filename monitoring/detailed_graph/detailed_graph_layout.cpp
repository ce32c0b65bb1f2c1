/*
 * Turns a client area or a printed page into the rectangles of the shift graph, picks the axis
 * step and range for a view, and finds the legend entry under a point. Nothing here keeps state.
 * The legend's row count feeds the screen layout and the hit test alike, so the two agree on the
 * cells as long as the hit test gets the legend rectangle of that same layout.
 */
#include "monitoring/detailed_graph/detailed_graph_layout.h"

#include "monitoring/charts/legend_drawing.h"
#include "monitoring/charts/state_legend.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace ovra {
namespace {

// The first three are axis steps; the last two are the longest spans that still take a ten-second
// and a one-minute step.
constexpr Ticks kTenSeconds = 10 * kTicksPerSecond;
constexpr Ticks kOneMinute = kTicksPerMinute;
constexpr Ticks kTenMinutes = 10 * kTicksPerMinute;
constexpr Ticks kHalfHour = 30 * kTicksPerMinute;
constexpr Ticks kTwoHours = 2 * kTicksPerHour;

// Layout arithmetic is done in 64 bits and held to int: a damaged size never
// wraps a coordinate.
int Clamp(std::int64_t value)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

int LegendRowsFor(std::size_t entries)
{
    // Adding 4 before dividing rounds up: 6 entries give 10 / 5 = 2 rows, none give 0. The count
    // is capped first so that the addition cannot wrap.
    return Clamp(static_cast<std::int64_t>((std::min<std::size_t>(entries, std::numeric_limits<int>::max()) + 4) /
                                           kLegendColumns));
}

DetailedGraphScreenLayout ComputeScreenLayout(const Rect& client, std::size_t legend_entries, int char_height)
{
    const std::int64_t L = client.left;
    const std::int64_t T = client.top;
    const std::int64_t R = client.right;
    const std::int64_t B = client.bottom;
    DetailedGraphScreenLayout layout;
    layout.client = client;
    const std::int64_t m = (R - L) / 40;
    layout.legend_rows = LegendRowsFor(legend_entries);
    const std::int64_t c = char_height;
    const std::int64_t h = c + 1 + c / 2;
    // One row more than the entries need, so an empty legend still has height. For a client of 800
    // x 600 at the origin, 6 entries and a character height of 16: m = 20, h = 25, e = 76, g =
    // 550, and the timeline runs from (35, 170) to (765, 550).
    const std::int64_t e = (layout.legend_rows + 1) * h + T + 1;
    const std::int64_t g = B - 2 * h;
    layout.legend = {Clamp(L + m), Clamp(T + 1), Clamp(R - m), Clamp(e)};
    layout.time_axis = {Clamp(L + m), Clamp(g), Clamp(R - m), Clamp(B)};
    layout.plot = {Clamp(L + m), Clamp(e), Clamp(R - m), Clamp(g)};
    const std::int64_t n = ((R - m) - (L + m)) / 50;
    layout.timeline = {Clamp(L + m + n), Clamp(e + (g - e) / 5), Clamp(R - m - n), Clamp(g)};
    return layout;
}

DetailedGraphPageLayout ComputePageLayout(int width, int height)
{
    const std::int64_t W = width;
    const std::int64_t H = height;
    const std::int64_t x0 = W / 10;
    const std::int64_t y0 = H / 10;
    const std::int64_t x1 = W * 9 / 10;
    const std::int64_t y1 = H * 9 / 10;
    // Derived from the width, yet it also sets the title's height.
    const std::int64_t f = (x1 - x0) / 40;
    const std::int64_t y3 = (y1 - y0) / 3;
    const std::int64_t y4 = y1 - (y1 - y0) / 4;
    DetailedGraphPageLayout page;
    page.title = {Clamp(x0 + f), Clamp(y0), Clamp(x1 - f), Clamp(y0 + f)};
    page.legend = {Clamp(x0 + f), Clamp(y0 + f), Clamp(x1 - f), Clamp(y3)};
    page.plot = {Clamp(x0 + f), Clamp(y3), Clamp(x1 - f), Clamp(y4)};
    page.time_axis = {Clamp(x0 + f), Clamp(y4), Clamp(x1 - f), Clamp(y1)};
    page.timeline = {Clamp(x0 + 2 * f), Clamp(y3 + (y4 - y3) / 5), Clamp(x1 - 2 * f), Clamp(y4)};
    return page;
}

Ticks AxisStepFor(Ticks span)
{
    // |span| without the overflow of negating the smallest value.
    const std::uint64_t magnitude =
        span < 0 ? static_cast<std::uint64_t>(-(span + 1)) + 1 : static_cast<std::uint64_t>(span);
    if (magnitude <= static_cast<std::uint64_t>(kHalfHour))
        return kTenSeconds;
    if (magnitude <= static_cast<std::uint64_t>(kTwoHours))
        return kOneMinute;
    return kTenMinutes;
}

AxisRange AxisRangeFor(Ticks view_start, Ticks view_end)
{
    // The span of two tick values may not fit a tick value: 128 bits.
    const __int128 span = static_cast<__int128>(view_end) - view_start;
    // The span only selects the step, and every span beyond two hours selects the same one, so
    // clamping loses nothing.
    const Ticks clamped = static_cast<Ticks>(
        std::clamp<__int128>(span, std::numeric_limits<Ticks>::min(), std::numeric_limits<Ticks>::max()));
    const Ticks step = AxisStepFor(clamped);
    // A view from 08:03 to 11:12 spans more than two hours and is drawn from 08:00 to 11:20.
    return {FloorTimeOfDay(view_start, step), CeilTimeOfDay(view_end, step)};
}

std::optional<std::string> HitTestGraphLegend(Point point, const Rect& legend_rect, const StateLegend& legend)
{
    const Rect& r = legend_rect;
    if (!(r.left < point.x && point.x < r.right && r.top < point.y && point.y < r.bottom))
        return std::nullopt;
    const std::int64_t count = static_cast<std::int64_t>(legend.size());
    const std::int64_t rows = LegendRowsFor(legend.size());
    const std::int64_t width = r.Width();
    const std::int64_t row_height = rows == 0 ? 0 : r.Height() / rows;
    const std::int64_t w = width / kLegendColumns;
    const std::int64_t x = std::int64_t{point.x} - r.left;
    const std::int64_t y = std::int64_t{point.y} - r.top;
    // A cell size of 0 would divide by zero. Column or row 0 is taken instead, and the strict
    // bounds below then reject the point.
    const std::int64_t column = w == 0 ? 0 : x / w;
    const std::int64_t row = row_height == 0 ? 0 : y / row_height;
    const std::int64_t n = column + kLegendColumns * row;
    const std::int64_t inset = width / 15;
    // With a legend 760 wide and 75 high and 6 entries, w = 152, the row height is 37 and the
    // inset 50. The offset (60, 40) lies in column 0, row 1 and hits entry 5; (210, 40) would be
    // entry 6 and finds none.
    if (n < count && inset + w * column < x && x < w * (column + 1) - inset && row_height * row < y &&
        y < row_height * (row + 1))
        return legend[static_cast<std::size_t>(n)].name;
    return std::nullopt;
}

}  // namespace ovra
