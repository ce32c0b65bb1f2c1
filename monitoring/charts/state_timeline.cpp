#include "monitoring/charts/state_timeline.h"

#include "foundation/text_conversion.h"
#include "foundation/time_format.h"
#include "machines/history/machine_history.h"
#include "machines/states/machine_state_table.h"
#include "monitoring/cells/cell_text.h"
#include "monitoring/charts/label_list.h"
#include "monitoring/charts/percent_text.h"
#include "monitoring/charts/time_axis.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ovra {
namespace {

// The override values in effect from `start` on, for a segment ending at
// `end`: the last entry that began at or before `start`, or the first entry
// when it begins within the segment; none when the next entry begins at or
// after `end` or there is none. `index` only moves forward, so a timeline
// walks the series once whatever its length.
std::optional<OverrideValues> OverridesFor(const std::vector<OverrideEntry>& series, std::size_t& index, Ticks start,
                                           Ticks end)
{
    if (index >= series.size() || series[index].time >= end)
        return std::nullopt;
    while (index + 1 < series.size() && series[index + 1].time <= start)
        ++index;
    return series[index].overrides;
}

std::u16string AsciiText(const std::string& text)
{
    return {text.begin(), text.end()};
}

// The first label of a segment, if it has one.
std::optional<std::u16string> RateOrOverrideLabel(const StateRecord& record,
                                                  const std::optional<OverrideValues>& values,
                                                  const OverrideInputs& inputs, Ticks duration)
{
    if (IsProductionCycleOn(record.status) && values) {
        if (values->feed_override && inputs.feed.max != 0)
            return u"F:" + FormatPercent(*values->feed_override, 0);
        if (values->spindle_override && inputs.spindle.max != 0)
            return u"S:" + FormatPercent(*values->spindle_override, 0);
    }
    if (!record.HasCount())
        return std::nullopt;
    const double rate = std::trunc(RatePerMinute(static_cast<std::uint64_t>(record.count), duration));
    // A count of at most 2^31 over at least one tick stays below 2^61 a minute.
    return AsciiText(fmt::format("{}/min", std::isfinite(rate) ? static_cast<std::int64_t>(rate) : 0));
}

// The end times that certainly give the column `x` of a timeline of the
// range t0..t1 (either order: positions count from the earlier) over `width`
// columns from `left`: a record ending there began in the column it ends in
// and draws nothing, so the walk passes it without working out its column.
// The bounds stay a margin inside the column's edges far above the rounding
// of the column's arithmetic; empty for a range too long to hold this way.
struct SameColumnTimes {
    Ticks from = 0;
    Ticks to = 0;

    bool Contains(Ticks t) const { return from <= t && t < to; }
};

SameColumnTimes TimesInColumn(int x, int left, int width, Ticks t0, Ticks t1)
{
    constexpr double kLongest = 1e18;  // ticks
    const Ticks low = std::min(t0, t1);
    const Ticks high = std::max(t0, t1);
    const double range = static_cast<double>(static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low));
    if (width <= 0 || range == 0 || range > kLongest)
        return {};
    const double per_column = range / width;
    const double margin = 2.0 + per_column * 1e-6;
    const std::int64_t column = std::int64_t{x} - left;
    SameColumnTimes times{std::numeric_limits<Ticks>::min(), std::numeric_limits<Ticks>::max()};
    const auto after_low = [&](double offset, Ticks& time) {
        return !__builtin_add_overflow(low, static_cast<Ticks>(offset), &time);
    };
    if (column > 0 && !after_low(std::ceil(static_cast<double>(column) * per_column + margin), times.from))
        return {};
    if (column < width && !after_low(std::floor(static_cast<double>(column + 1) * per_column - margin), times.to))
        return {};
    return times;
}

}  // namespace

StateTimelinePlan PlanStateTimeline(Canvas& canvas, const StateTimelineArguments& args)
{
    StateTimelinePlan out;
    if (args.t0 == args.t1) {
        out.timeline = args.timeline.value_or(Rect{});
        return out;
    }
    if (args.timeline) {
        out.timeline = *args.timeline;
    } else if (args.visible) {
        const Rect& v = *args.visible;
        out.timeline = v.Deflated(v.Width() / 50, v.Height() / 8, v.Width() / 50, 0);
    } else {
        return out;
    }
    const Rect s = out.timeline;
    ChartPlan& plan = out.plan;
    const TextMetrics metrics = canvas.GetTextMetrics();
    // S.left + clamp01(position) x S.width.
    const auto column = [&](Ticks t) {
        return ScaledColumn(s.left, s.Width(), PositionInRange(t, args.t0, args.t1), 1);
    };
    const bool unmatched_lists = !args.brushes.empty() && !args.pens.empty();

    const std::vector<StateRecord>& records = args.history.statuses;
    if (!records.empty()) {
        const Ticks last_end = args.end_time.value_or(args.history.LastChangeTime());
        std::size_t override_index = 0;
        int x0 = column(records.front().time);
        // A long shift in a narrow window puts dozens of records in a column.
        SameColumnTimes same_column = TimesInColumn(x0, s.left, s.Width(), args.t0, args.t1);
        const auto move_to = [&](int x1) {
            if (x1 != x0) {
                x0 = x1;
                same_column = TimesInColumn(x0, s.left, s.Width(), args.t0, args.t1);
            }
        };
        for (std::size_t i = 0; i < records.size(); ++i) {
            const StateRecord& record = records[i];
            const Ticks end = i + 1 < records.size() ? records[i + 1].time : last_end;
            if (same_column.Contains(end))
                continue;
            const int x1 = column(end);
            if (args.visible && (x1 < args.visible->left || args.visible->right < x0)) {
                move_to(x1);
                continue;
            }
            const Rect segment{x0, s.top, x1, s.bottom};
            if (x0 < x1) {
                const StateDefinition& definition = args.states.DefinitionFor(record.status);
                if (args.name_filter.empty() || args.name_filter.contains(definition.name)) {
                    if (record.status.state.kind == StateKind::Unmatched && unmatched_lists) {
                        const std::size_t index = record.status.state.index;
                        plan.Shape({ShapeKind::kRectangle,
                                    {x0, s.top, SaturatingAdd(x1, 1), SaturatingAdd(s.bottom, 1)},
                                    {},
                                    {},
                                    args.pens[index % args.pens.size()],
                                    args.brushes[index % args.brushes.size()]});
                    } else {
                        plan.Fill(segment, definition.color);
                    }
                }
            }
            const Ticks duration = TicksBetween(record.time, end);
            if (duration > 0 && duration < kTicksPerDay && std::int64_t{x1} - x0 >= 4) {
                const std::optional<OverrideValues> values =
                    OverridesFor(args.history.overrides, override_index, record.time, end);
                std::vector<std::u16string> labels;
                if (auto first = RateOrOverrideLabel(record, values, args.override_inputs, duration))
                    labels.push_back(std::move(*first));
                labels.push_back(AsciiText(FormatDuration(duration / kTicksPerSecond)));
                PlanLabelList(plan, canvas, segment, labels, kCellTextCentered, metrics);
            }
            move_to(x1);
        }
    }

    if (args.axis)
        plan.Append(PlanTimeAxis(canvas, s, *args.axis, args.t0, args.t1, args.axis_labels));
    if (args.draw_frame && args.visible) {
        const Rect& v = *args.visible;
        const Point corners[] = {{v.left, v.bottom}, {v.left, v.top}, {v.right, v.top}, {v.right, v.bottom}};
        for (std::size_t k = 0; k < 4; ++k)
            plan.Line(corners[k], corners[(k + 1) % 4]);
    }
    return out;
}

Rect DrawStateTimeline(Canvas& canvas, const StateTimelineArguments& args)
{
    StateTimelinePlan planned = PlanStateTimeline(canvas, args);
    PaintChartPlan(canvas, planned.plan);
    return planned.timeline;
}

}  // namespace ovra
