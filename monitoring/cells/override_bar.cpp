/*
 * Plans and paints a percentage bar for a value within a range, and maps each kind of override to
 * its range and value. The named feed, spindle and rapid routines go through the overload by kind,
 * which looks up a gauge and hands its three numbers to the range overload. The range ends may
 * come in either order, because the planner sorts them.
 */
#include "monitoring/cells/override_bar.h"

#include "machines/production/override_input.h"
#include "machines/production/override_values.h"
#include "monitoring/cells/cell_colors.h"
#include "monitoring/cells/cell_text.h"

#include <fmt/format.h>

#include <algorithm>

namespace ovra {
namespace {

std::u16string Number(std::int64_t value)
{
    const std::string digits = fmt::format("{}", value);
    return {digits.begin(), digits.end()};
}

}  // namespace

CellPlan PlanOverrideBar(const Rect& rect, std::int32_t a, std::int32_t b, std::optional<std::int32_t> value)
{
    const std::int32_t lo = std::min(a, b);
    const std::int32_t hi = std::max(a, b);
    // Widened first, because the distance between two 32-bit ends can exceed 32 bits.
    const std::int64_t span = std::int64_t{hi} - lo;

    CellPlan plan;
    plan.background_mode = BackgroundMode::kTransparent;
    const Rect bar = TopTwoThirds(rect);
    plan.Fill(bar, kCellWhite);

    // With a height of 90 the bar is 60 high and the lift is 3, so the labels span 57 to 87 from
    // the top.
    const int lift = rect.Height() / 30;
    const Rect labels = Rect{rect.left, bar.bottom, rect.right, rect.bottom}.Offset(0, -lift).Deflated(4, 0);
    plan.Text(labels, Number(lo), kCellLabelLeft);
    plan.Text(labels, u"%", kCellLabelCentered);
    plan.Text(labels, Number(hi), kCellLabelRight);

    // An empty range, an absent value or one outside the ends leaves the bar white. In 50..150 a
    // value of 75 fills 25 / 100, a quarter of the width.
    if (span != 0 && value && lo <= *value && *value <= hi) {
        const int end = ScaledColumn(bar.left, bar.Width(), static_cast<double>(*value - std::int64_t{lo}),
                                     static_cast<double>(span));
        plan.Fill({bar.left, bar.top, end, bar.bottom}, *value <= 100 ? kCellGreen : kCellRed);
    }

    // The number has no upper cap: in 0..120 a value of 150 is written as 150 over an unfilled
    // bar.
    plan.Text(bar, Number(std::max(lo, value.value_or(0))), kCellTextCentered);
    plan.Edge(rect, EdgeKind::kSunken);
    return plan;
}

void DrawOverrideBar(Canvas& canvas, const Rect& rect, std::int32_t a, std::int32_t b,
                     std::optional<std::int32_t> value)
{
    PaintCellPlan(canvas, PlanOverrideBar(rect, a, b, value));
}

OverrideGauge OverrideGaugeOf(OverrideKind kind, const OverrideInputs& inputs, const OverrideValues& values)
{
    switch (kind) {
    case OverrideKind::kFeed:
        return {inputs.feed.min, inputs.feed.max, values.feed_override};
    case OverrideKind::kSpindle:
        return {0, inputs.spindle.max, values.spindle_override};
    case OverrideKind::kRapid:
        return {0, inputs.rapid.max, values.rapid_override};
    }
    // Reached only by a kind outside the enumerators; the result is a 0..0 range without a value.
    return {};
}

void DrawFeedOverrideBar(Canvas& canvas, const Rect& rect, const OverrideInput& feed, const OverrideValues& values)
{
    // The feed case reads no other input, so the remaining members can keep their initial state.
    OverrideInputs inputs;
    inputs.feed = feed;
    DrawOverrideBar(canvas, rect, OverrideKind::kFeed, inputs, values);
}

void DrawSpindleOverrideBar(Canvas& canvas, const Rect& rect, const OverrideInputs& inputs,
                            const OverrideValues& values)
{
    DrawOverrideBar(canvas, rect, OverrideKind::kSpindle, inputs, values);
}

void DrawRapidOverrideBar(Canvas& canvas, const Rect& rect, const OverrideInputs& inputs,
                          const OverrideValues& values)
{
    DrawOverrideBar(canvas, rect, OverrideKind::kRapid, inputs, values);
}

void DrawOverrideBar(Canvas& canvas, const Rect& rect, OverrideKind kind, const OverrideInputs& inputs,
                     const OverrideValues& values)
{
    const OverrideGauge gauge = OverrideGaugeOf(kind, inputs, values);
    DrawOverrideBar(canvas, rect, gauge.a, gauge.b, gauge.value);
}

}  // namespace ovra
