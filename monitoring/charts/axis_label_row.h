#pragma once

namespace ovra {

// The columns one label covers on its line: [left, right).
struct LabelSpan {
    int left = 0;
    int right = 0;

    friend bool operator==(const LabelSpan&, const LabelSpan&) = default;
};

// Where DrawText puts a line of `width` pixels centred in the columns
// [left, right).
LabelSpan CenteredSpan(int left, int right, int width);

// The time line of an axis: the times of its two ends always stand, and the
// marks' times between them only where they leave room. Text that runs into
// its neighbour ("10:00:00 PM10:30:00 PM") is worse than a tick without a
// time, so a mark's label is kept only when it stays `gap` pixels clear of
// both end labels and of the mark label kept before it; marks are offered
// from left to right, and a mark that is refused does not block the next.
class AxisLabelRow {
public:
    AxisLabelRow(LabelSpan first, LabelSpan last, int gap);

    // Whether the mark label at `span` is drawn; one that is drawn becomes
    // the neighbour the next mark must clear.
    bool Take(LabelSpan span);

private:
    bool Clears(LabelSpan span, LabelSpan other) const;

    LabelSpan first_;
    LabelSpan last_;
    int gap_;
    bool has_previous_ = false;
    LabelSpan previous_;
};

}  // namespace ovra
