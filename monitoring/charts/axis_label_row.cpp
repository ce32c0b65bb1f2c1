/*
 * Decides which time labels find room on one axis line: CenteredSpan gives the columns a label
 * would cover, and Take accepts or refuses that span against both end labels and the last one
 * accepted.
 */
#include "monitoring/charts/axis_label_row.h"

#include "platform/core/drawing/rect.h"

#include <cstdint>

namespace ovra {

LabelSpan CenteredSpan(int left, int right, int width)
{
    // As TextLayout places a DT_CENTER line, saturating where DrawText does.
    const int start =
        SaturatingAdd(left, static_cast<int>((static_cast<std::int64_t>(SaturatingSub(right, left)) - width) / 2));
    return {start, SaturatingAdd(start, width)};
}

AxisLabelRow::AxisLabelRow(LabelSpan first, LabelSpan last, int gap) : first_(first), last_(last), gap_(gap) {}

bool AxisLabelRow::Clears(LabelSpan span, LabelSpan other) const
{
    // Summed in 64 bits, so a saturated right edge plus the gap cannot overflow. With a gap of 4,
    // [0, 10) clears a span starting at 14 but not one at 13.
    return std::int64_t{span.right} + gap_ <= other.left || std::int64_t{other.right} + gap_ <= span.left;
}

bool AxisLabelRow::Take(LabelSpan span)
{
    if (!Clears(span, first_) || !Clears(span, last_) || (has_previous_ && !Clears(span, previous_)))
        return false;
    previous_ = span;
    has_previous_ = true;
    return true;
}

}  // namespace ovra
