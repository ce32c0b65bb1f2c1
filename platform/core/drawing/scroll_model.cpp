/*
 * Keeps a scroll bar's range, page and position consistent and turns scroll requests and wheel
 * movements into new positions. The setters end in clamps against the stored range, so the range
 * has to be in place before the page and position are settled. Apply moves the position itself,
 * while the thumb functions only derive what the bar shows. Sums are made in 64 bits and brought
 * back to int at the end.
 */
#include "platform/core/drawing/scroll_model.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ovra {

namespace {

int ToInt(std::int64_t value)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void ScrollModel::SetRange(int minimum, int maximum)
{
    minimum_ = minimum;
    // Keeps minimum_ <= maximum_, which the std::clamp calls on the position require.
    maximum_ = std::max(minimum, maximum);
    // Starts from the requested page, not the clamped one: a page of 10 becomes 5 in the range
    // 0..4 and is 10 again once the range is 0..99.
    SetPage(requested_page_);
    SetPosition(position_);
}

void ScrollModel::SetPage(int page)
{
    requested_page_ = page;
    const std::int64_t range_size = static_cast<std::int64_t>(maximum_) - minimum_ + 1;
    page_ = ToInt(std::clamp<std::int64_t>(page, 0, range_size));
}

void ScrollModel::Set(int minimum, int maximum, int page, int position)
{
    // Stored first because SetRange applies requested_page_; otherwise the old page would be used.
    requested_page_ = page;
    SetRange(minimum, maximum);
    SetPosition(position);
}

void ScrollModel::SetPosition(int position)
{
    position_ = std::clamp(position, minimum_, maximum_);
}

int ScrollModel::ThumbMaximum() const
{
    if (page_ <= 0)
        return maximum_;
    // Range 0..99 with page 10 gives 90; a page that fills the range gives the minimum.
    return ToInt(std::max<std::int64_t>(minimum_, static_cast<std::int64_t>(maximum_) - page_ + 1));
}

int ScrollModel::ThumbPosition() const
{
    // Position 95 in that range shows at 90, but position_ stays 95 and the next page up starts
    // from there, reaching 85.
    return std::clamp(position_, minimum_, ThumbMaximum());
}

bool ScrollModel::Apply(ScrollRequest request, int line_step, int thumb)
{
    const std::int64_t position = position_;
    switch (request) {
    case ScrollRequest::kLineUp:
        position_ = ToInt(std::max<std::int64_t>(minimum_, position - line_step));
        break;
    case ScrollRequest::kLineDown:
        position_ = ToInt(std::min<std::int64_t>(maximum_, position + line_step));
        break;
    case ScrollRequest::kPageUp:
        if (position_ > minimum_)
            position_ = ToInt(std::max<std::int64_t>(minimum_, position - page_));
        break;
    case ScrollRequest::kPageDown:
        if (position_ < maximum_)
            position_ = ToInt(std::min<std::int64_t>(maximum_, position + page_));
        break;
    case ScrollRequest::kThumbPosition:
    case ScrollRequest::kThumbTrack:
        SetPosition(thumb);
        break;
    case ScrollRequest::kTop:
        position_ = minimum_;
        break;
    case ScrollRequest::kBottom:
        position_ = maximum_;
        break;
    case ScrollRequest::kEndScroll:
        // Leaves before the final clamp, so nothing changes.
        return false;
    }
    // A negative line step must not carry the position out of the range.
    SetPosition(position_);
    return true;
}

int WheelPositionInRange(int position, int wheel_delta, int maximum)
{
    const std::int64_t moved = static_cast<std::int64_t>(position) - wheel_delta;
    // The inner max keeps the upper bound from falling below 0, as std::clamp needs.
    return ToInt(std::clamp<std::int64_t>(moved, 0, std::max(maximum, 0)));
}

int WheelPositionInContent(int position, int wheel_delta, int content_height)
{
    const std::int64_t moved = static_cast<std::int64_t>(position) - wheel_delta;
    // The lower bound is applied last, so a negative content height still gives 0.
    return ToInt(std::max<std::int64_t>(0, std::min<std::int64_t>(moved, content_height)));
}

int WheelLines(int wheel_delta)
{
    // C++ division truncates towards zero, as the count needs.
    const std::int64_t lines = -3 * static_cast<std::int64_t>(wheel_delta) / 120;
    return static_cast<int>(std::clamp<std::int64_t>(lines, std::numeric_limits<std::int16_t>::min(),
                                                      std::numeric_limits<std::int16_t>::max()));
}

}  // namespace ovra
