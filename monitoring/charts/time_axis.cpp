/*
 * Plans a time axis: a tick at each end of the plot, three between them and, on request, dates and
 * times as text. PlanTimeAxis puts the two times in order, takes the inner marks from
 * TimeAxisMarks and turns them into columns; AxisLabelRow then decides which inner times get a
 * label. The earlier time is at the left whichever way round the range is given. DrawTimeAxis
 * paints the plan.
 */
#include "monitoring/charts/time_axis.h"

#include "foundation/calendar.h"
#include "foundation/time_format.h"
#include "monitoring/charts/axis_label_row.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

namespace ovra {
namespace {

constexpr TextFormat kAxisLine = DT_SINGLELINE | DT_NOCLIP;

std::u16string LocalText(const char* format, Ticks t)
{
    // Whole seconds, floored so that times before 1970 keep their second.
    const Ticks seconds = t / kTicksPerSecond - (t % kTicksPerSecond < 0 ? 1 : 0);
    const std::string text = FormatEnglishTm(format, ToTm(static_cast<std::time_t>(seconds), false));
    return {text.begin(), text.end()};  // English names and digits: ASCII only
}

// left + int(position x width), the product saturated to the int range.
int AxisColumn(int left, int width, double position)
{
    const double x = std::trunc(position * static_cast<double>(width)) + static_cast<double>(left);
    // Tested before the cast, because converting a NaN to int is undefined; the clamp would let it
    // through.
    if (std::isnan(x))
        return left;
    return static_cast<int>(std::clamp(x, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

}  // namespace

// The limits belong to the finer step: exactly two hours still gives one-minute steps, while an
// eight-hour shift gives ten-minute ones.
Ticks TimeAxisStep(Ticks span)
{
    if (span <= 30 * kTicksPerMinute)
        return 10 * kTicksPerSecond;
    if (span <= 2 * kTicksPerHour)
        return 60 * kTicksPerSecond;
    return 600 * kTicksPerSecond;
}

std::array<Ticks, 3> TimeAxisMarks(Ticks lo, Ticks hi)
{
    // hi - lo in unsigned arithmetic: times from a file may lie far apart.
    const auto span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);
    // A span too large for Ticks is held at the maximum, which selects the coarsest step.
    const Ticks step = TimeAxisStep(span > static_cast<std::uint64_t>(std::numeric_limits<Ticks>::max())
                                        ? std::numeric_limits<Ticks>::max()
                                        : static_cast<Ticks>(span));
    std::array<Ticks, 3> marks{};
    // From 06:00 to 13:00 the quarter points 07:45, 09:30 and 11:15 are floored to ten minutes:
    // 07:40, 09:30 and 11:10. The marks are therefore not evenly spaced.
    for (int k = 1; k <= 3; ++k)
        marks[static_cast<std::size_t>(k - 1)] = FloorTimeOfDay(InterpolateTime(k / 4.0, lo, hi), step);
    return marks;
}

std::u16string AxisDateText(Ticks t)
{
    return LocalText("%#d %a %b %Y", t);
}

std::u16string AxisTimeText(Ticks t)
{
    return LocalText("%#I:%M:%S %p", t);
}

ChartPlan PlanTimeAxis(Canvas& canvas, const Rect& s, const Rect& a, Ticks t0, Ticks t1, bool labels)
{
    ChartPlan plan;
    if (t0 == t1)
        return plan;
    const Ticks lo = std::min(t0, t1);
    const Ticks hi = std::max(t0, t1);
    const std::array<Ticks, 3> marks = TimeAxisMarks(lo, hi);
    const int width = SaturatingSub(s.right, s.left);
    std::array<int, 3> mark_x{};
    for (std::size_t k = 0; k < marks.size(); ++k)
        mark_x[k] = AxisColumn(s.left, width, PositionInRange(marks[k], lo, hi));

    // A height of 40 gives ticks 5 px long. The label band below is cut by the same eighth, so the
    // texts start under the ticks.
    const int tick_bottom = SaturatingAdd(a.top, a.Height() / 8);
    const auto tick = [&](int x) { plan.Line({x, tick_bottom}, {x, a.top}); };
    tick(s.left);
    for (int x : mark_x)
        tick(x);
    tick(s.right);

    if (!labels)
        return plan;
    const Rect band = a.Deflated(0, a.Height() / 8);
    plan.Text(band, AxisDateText(lo), kAxisLine | DT_BOTTOM | DT_LEFT);
    plan.Text(band, AxisDateText(hi), kAxisLine | DT_BOTTOM | DT_RIGHT);
    // Times line up with the plot's columns, whereas the dates above use the full width of `a`.
    const Rect columns{s.left, band.top, s.right, band.bottom};
    const std::u16string first = AxisTimeText(lo);
    const std::u16string last = AxisTimeText(hi);
    plan.Text(columns, first, kAxisLine | DT_TOP | DT_LEFT);
    plan.Text(columns, last, kAxisLine | DT_TOP | DT_RIGHT);
    // The two end times are already planned, so their spans go in first and the inner labels have
    // to fit between them.
    AxisLabelRow row({s.left, SaturatingAdd(s.left, canvas.TextExtent(first).width)},
                     {SaturatingSub(s.right, canvas.TextExtent(last).width), s.right}, canvas.TextExtent(u" ").width);
    for (std::size_t k = 0; k < marks.size(); ++k) {
        // Reaches one plot width to both sides so that DT_CENTER centres the text on the mark: a
        // mark at 300 with width 400 gives -100 to 700.
        const Rect box{SaturatingSub(mark_x[k], width), band.top, SaturatingAdd(mark_x[k], width), band.bottom};
        std::u16string text = AxisTimeText(marks[k]);
        if (row.Take(CenteredSpan(box.left, box.right, canvas.TextExtent(text).width)))
            plan.Text(box, std::move(text), kAxisLine | DT_TOP | DT_CENTER);
    }
    return plan;
}

void DrawTimeAxis(Canvas& canvas, const Rect& s, const Rect& a, Ticks t0, Ticks t1, bool labels)
{
    PaintChartPlan(canvas, PlanTimeAxis(canvas, s, a, t0, t1, labels));
}

}  // namespace ovra
