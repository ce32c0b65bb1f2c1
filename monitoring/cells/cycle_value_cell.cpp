/*
 * Computes and paints a gauge that sets a running cycle against the limits of its standard. The
 * limits become a scale in doubles, the history gives an optional marker on that scale, and the
 * planner turns both into fills, lines and texts. Planning reads neither the canvas nor the clock,
 * so equal inputs give equal plans. The history is read before painting starts, and just the last
 * overload asks for the current time.
 */
#include "monitoring/cells/cycle_value_cell.h"

#include "foundation/clock.h"
#include "machines/history/cycle_counts.h"
#include "machines/history/machine_history.h"
#include "machines/production/cycle_standard.h"
#include "monitoring/cells/cell_colors.h"
#include "monitoring/cells/cell_text.h"
#include "monitoring/cells/cycle_time_text.h"

#include <algorithm>
#include <cstdint>

namespace ovra {
namespace {

// One hour in hundredths: 360000 / (parts per hour x 100) is the cycle time
// in seconds of a cycle-rate standard.
constexpr double kRateNumerator = 360000;
constexpr int kMarkerWidth = 3;

bool IsCycleCount(const CycleStandard& standard)
{
    return standard.type == CycleStandardType::CycleCount;
}

// The stored value is a percentage below the primary in the count and rate modes and an absolute
// limit otherwise. Count mode with primary 20 and value 10 gives 20 - 2 = 18; rate mode with
// primary 6000 has d = 60 s, and value 25 gives 45.
double LowerIgnoreLimit(const CycleStandard& s)
{
    if (s.ignore_below < 0)
        return 0;
    const double v = s.ignore_below;
    const double p = s.primary;
    double limit = v;
    if (s.type == CycleStandardType::CycleCount) {
        limit = p - v * p / 100;
    } else if (s.type == CycleStandardType::CycleRate) {
        // Testing for 0 first avoids the division; d = 0 then yields the limit 0, which means
        // none.
        const double d = s.primary == 0 ? 0 : kRateNumerator / p;
        limit = std::max(0.0, d - v * d / 100);
    }
    // This also removes negative results: in count mode a value of 150 gives p - 1.5 p, which
    // becomes 0.
    return limit < 1 ? 0 : limit;
}

// Mirrors the lower limit with the percentage added: rate mode with primary 6000 and value 50
// gives 60 + 30 = 90 s. Unlike the lower limit, 0 here is a real limit, so an unset value has to
// be nullopt.
std::optional<double> UpperIgnoreLimit(const CycleStandard& s)
{
    if (s.ignore_above < 0)
        return std::nullopt;
    const double w = s.ignore_above;
    const double p = s.primary;
    if (s.type == CycleStandardType::CycleCount)
        return w * p / 100 + p;
    if (s.type == CycleStandardType::CycleRate) {
        if (s.primary == 0)
            return 0.0;
        const double d = kRateNumerator / p;
        return d + w * d / 100;
    }
    return w;
}

}  // namespace

CycleGaugeScale CycleGaugeScaleOf(const CycleStandard& standard)
{
    CycleGaugeScale scale;
    scale.lower = standard.LowerLimitSeconds();
    scale.upper = standard.UpperLimitSeconds();
    scale.ignore_below = LowerIgnoreLimit(standard);
    scale.ignore_above = UpperIgnoreLimit(standard);
    return scale;
}

std::optional<double> CycleGaugeMarker(const MachineHistory& history, const CycleStandard& standard, Ticks now)
{
    // Count mode returns before the status test, so its marker does not depend on the cycle being
    // on.
    if (IsCycleCount(standard))
        return history.CurrentCycleRate();
    if (history.CurrentStatus().cycle != kCycleOn)
        return std::nullopt;
    double seconds = 0;
    if (const std::optional<Ticks> start = history.LastCycleStart(true))
        seconds = static_cast<double>(TicksBetween(*start, now)) / kTicksPerSecond;
    const CycleGaugeScale scale = CycleGaugeScaleOf(standard);
    // An overlong cycle stops at the right end of the scale: with limits 40 and 80, 200 s elapsed
    // gives 120.
    return std::min(scale.lower + scale.upper, seconds);
}

CellPlan PlanCycleValueCell(const Rect& rect, const CycleStandard& standard, std::optional<double> marker)
{
    const CycleGaugeScale scale = CycleGaugeScaleOf(standard);
    const double g = scale.lower + scale.upper;
    const Rect bar = TopTwoThirds(rect);
    const int width = std::max(0, bar.Width());
    // Maps a scale value to a pixel column. With limits 30 and 90 (g = 120) and a bar 240 wide,
    // yellow ends 60 px from the left and orange starts at 180 px.
    const auto column = [&](double value) { return ScaledColumn(bar.left, width, value, g); };
    const auto zone = [&](int from, int to) { return Rect{from, bar.top, to, bar.bottom}; };

    CellPlan plan;
    plan.background_mode = BackgroundMode::kTransparent;
    if (g == 0) {
        plan.Fill(bar, kCellGreen);
    } else {
        const int lower_end = column(scale.lower);
        plan.Fill(zone(bar.left, lower_end), kCellYellow);
        plan.Fill(zone(lower_end, bar.right), kCellGreen);
        if (standard.long_cycles_ok == 0)
            plan.Fill(zone(column(scale.upper), bar.right), kCellOrange);
        // The silver zones come after the coloured ones because they must cover them, and the
        // marker follows so that it stays visible. A lower ignore limit of 0 maps to the bar's
        // left edge and gives a zone of no width.
        plan.Fill(zone(bar.left, column(scale.ignore_below)), kCellSilver);
        if (scale.ignore_above)
            plan.Fill(zone(column(*scale.ignore_above), bar.right), kCellSilver);
        if (marker) {
            const int x = column(*marker);
            plan.Line({x, bar.top}, {x, bar.bottom}, Pen::Solid(kCycleMarkerBlue, kMarkerWidth));
        }
    }

    const int middle = SaturatingAdd(bar.top, bar.Height() / 2);
    const int quarter = SaturatingAdd(bar.left, width / 4);
    const int half = SaturatingAdd(bar.left, width / 2);
    // Mirrors the quarter tick about the half tick, so rounding keeps the outer two equally far
    // from the middle: a bar at 10 with width 101 has ticks at 35, 60 and 85.
    const int three_quarters = SaturatingSub(SaturatingAdd(half, half), quarter);
    for (const int x : {quarter, half, three_quarters})
        plan.Line({x, middle}, {x, bar.bottom});

    const Rect third{rect.left, bar.bottom, rect.right, rect.bottom};
    // Lifting the band lets the labels overlap the bar's lower edge slightly: a third 20 high
    // moves up 2 px, one under 10 high stays put.
    const Rect band = third.Offset(0, -(third.Height() / 10));
    if (g == 0) {
        plan.Text(band, u"0.0", kCellLabelCentered);
    } else {
        const bool minutes = standard.minutes != 0;
        // Centring the first and last label in the left and right half of the band places them at
        // about a quarter and three quarters of its width, under the matching ticks.
        const int band_middle = SaturatingAdd(band.left, band.Width() / 2);
        plan.Text({band.left, band.top, band_middle, band.bottom}, FormatCycleTime(minutes, g / 4),
                  kCellLabelCentered);
        plan.Text(band, FormatCycleTime(minutes, g / 2), kCellLabelCentered);
        plan.Text({band_middle, band.top, band.right, band.bottom}, FormatCycleTime(minutes, 3 * g / 4),
                  kCellLabelCentered);
    }

    const char16_t* unit = IsCycleCount(standard) ? u"[cyc/min]" : standard.minutes != 0 ? u"[min]" : u"[sec]";
    plan.Text(bar, unit, kCellTextCentered);
    plan.Edge(rect, EdgeKind::kSunken);
    return plan;
}

void DrawCycleValueCell(Canvas& canvas, const Rect& rect, const MachineHistory& history,
                        const CycleStandard& standard, Ticks now)
{
    PaintCellPlan(canvas, PlanCycleValueCell(rect, standard, CycleGaugeMarker(history, standard, now)));
}

void DrawCycleValueCell(Canvas& canvas, const Rect& rect, const MachineHistory& history,
                        const CycleStandard& standard)
{
    DrawCycleValueCell(canvas, rect, history, standard, NowTicks());
}

}  // namespace ovra
