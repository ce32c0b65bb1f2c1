#pragma once

namespace ovra {

// A scroll-bar request, numbered as Windows numbers them (SB_LINEUP = 0 ...
// SB_ENDSCROLL = 8); the horizontal requests (left, right) share the numbers.
enum class ScrollRequest {
    kLineUp = 0,
    kLineDown = 1,
    kPageUp = 2,
    kPageDown = 3,
    kThumbPosition = 4,  // the thumb was released at a position
    kThumbTrack = 5,     // the thumb is being dragged
    kTop = 6,
    kBottom = 7,
    kEndScroll = 8,      // a scroll action ended
};

// One scroll bar's numbers and the rules the windows apply to them: range
// minimum..maximum, page (what one screen shows, in the same units) and
// position. The position is the window's own value (its scroll offset in
// pixels, its top line), kept within minimum..maximum; the bar's thumb can
// only reach ThumbMaximum(), as a Windows bar of that range and page shows it.
// Pure: QScrollBar is driven from it by ScrollBarAdapter
// (platform/ui/drawing/scroll_bar_adapter.h).
//
// Bad numbers are mended as SetScrollInfo mends them: a maximum below the
// minimum becomes the minimum, a negative page 0 and a page beyond the range
// the range's size (maximum - minimum + 1).
class ScrollModel {
public:
    // All four at once (SetScrollInfo with SIF_ALL).
    void Set(int minimum, int maximum, int page, int position);
    // The page asked for last is held to each new range.
    void SetRange(int minimum, int maximum);
    void SetPage(int page);
    // Held to minimum..maximum.
    void SetPosition(int position);

    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    int Page() const { return page_; }
    int Position() const { return position_; }

    // The largest position the thumb reaches: maximum - page + 1 with a page,
    // the maximum without one, never below the minimum.
    int ThumbMaximum() const;
    // Where the bar shows the position: held to minimum..ThumbMaximum().
    int ThumbPosition() const;
    // The windows show a bar only while there is something to scroll.
    bool Visible() const { return maximum_ > minimum_; }

    // Applies a request as the windows' scroll handlers do; `line_step` is
    // the caller's line (30 pixels for the dashboards, 1 line or 1 pixel for
    // the editor), `thumb` the bar's position for the two thumb requests:
    //   line up:    position - line_step, at least the minimum
    //   line down:  position + line_step, at most the maximum
    //   page up:    when above the minimum, position - page, at least the minimum
    //   page down:  when below the maximum, position + page, at most the maximum
    //   thumb position, thumb track: `thumb`, held to the range
    //   top, bottom: the minimum, the maximum
    //   end scroll: no change
    // Returns whether the window repaints: for every request but end scroll,
    // also when the position did not change.
    bool Apply(ScrollRequest request, int line_step, int thumb = 0);

private:
    int minimum_ = 0;
    int maximum_ = 0;
    int page_ = 0;
    int requested_page_ = 0;
    int position_ = 0;
};

// The mouse wheel's rules, WHEEL_DELTA (120) a notch, positive away from the
// user. Any int delta is taken; the sums are made in 64 bits.

// The table dashboards: position - delta, within 0..maximum (a maximum below
// 0 counts as 0).
int WheelPositionInRange(int position, int wheel_delta, int maximum);

// The timeline dashboard and the all-machines display: min(position - delta,
// content height), not below 0. The next paint holds it to the bar's maximum.
int WheelPositionInContent(int position, int wheel_delta, int content_height);

// The editor: the lines to move, -3 x delta / 120 truncated towards zero (a
// notch of +120 is 3 lines up, 40 is 1, 20 none), held to a 16-bit count.
int WheelLines(int wheel_delta);

}  // namespace ovra
