#pragma once

#include "monitoring/cells/cell_plan.h"

#include <cstdint>
#include <optional>

namespace ovra {

struct OverrideInput;
struct OverrideInputs;
struct OverrideValues;

// An override gauge over the range lo..hi (lo = min(a, b), hi = max(a, b)),
// in percent:
// - the bar, the top two thirds of `rect`, white;
// - under it a label band (from the bar's bottom to the rectangle's bottom,
//   moved up by height / 30, 4 px in from each side) with lo at the left,
//   "%" in the middle and hi at the right;
// - with a range of some width and a value within lo..hi (ends included), the
//   bar filled from its left edge up to the value's place, green up to 100 %
//   and red above;
// - in the bar max(lo, value) as a number, an absent value read as 0, so an
//   absent or too small value reads lo;
// - a sunken edge around the whole rectangle.
// Texts are drawn transparent in the canvas's text colour.
CellPlan PlanOverrideBar(const Rect& rect, std::int32_t a, std::int32_t b, std::optional<std::int32_t> value);

void DrawOverrideBar(Canvas& canvas, const Rect& rect, std::int32_t a, std::int32_t b,
                     std::optional<std::int32_t> value);

// The feed override over the feed input's minimum..maximum.
void DrawFeedOverrideBar(Canvas& canvas, const Rect& rect, const OverrideInput& feed, const OverrideValues& values);
// The spindle override over 0..the spindle input's maximum: the gauge always
// starts at 0, whatever minimum the input reads.
void DrawSpindleOverrideBar(Canvas& canvas, const Rect& rect, const OverrideInputs& inputs,
                            const OverrideValues& values);
// The rapid override over 0..the rapid input's maximum.
void DrawRapidOverrideBar(Canvas& canvas, const Rect& rect, const OverrideInputs& inputs,
                          const OverrideValues& values);

// The three gauges by kind, for the dashboards that keep the kind of a column.
enum class OverrideKind {
    kFeed,
    kSpindle,
    kRapid,
};

// The range ends and the value one kind's gauge shows: feed over the feed
// input's minimum..maximum, spindle and rapid over 0..their input's maximum.
struct OverrideGauge {
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::optional<std::int32_t> value;

    friend bool operator==(const OverrideGauge&, const OverrideGauge&) = default;
};
OverrideGauge OverrideGaugeOf(OverrideKind kind, const OverrideInputs& inputs, const OverrideValues& values);

// DrawFeedOverrideBar, DrawSpindleOverrideBar or DrawRapidOverrideBar.
void DrawOverrideBar(Canvas& canvas, const Rect& rect, OverrideKind kind, const OverrideInputs& inputs,
                     const OverrideValues& values);

}  // namespace ovra
