#pragma once

#include "platform/core/drawing/rect.h"
#include "platform/core/drawing/text_format.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace ovra {

// What the text layout asks of a font: widths of runs and the line height.
class TextMeasure {
public:
    // Advance width of `text` in pixels.
    virtual int TextWidth(std::u16string_view text) = 0;
    // tmHeight: the distance from one line to the next.
    virtual int LineHeight() = 0;

protected:
    ~TextMeasure() = default;
};

// One line of a laid-out text.
struct TextLine {
    std::u16string_view text;  // a view into the laid-out text
    Rect box;                  // where it goes: its advance width by the line height
};

// DrawText's line layout, shared by every canvas so that what a test records
// is where the real canvas draws:
// - DT_SINGLELINE: the whole text is one line; CR and LF do not break it.
//   DT_VCENTER centres it vertically ((height - line height) / 2 below the
//   top, truncated), DT_BOTTOM puts its bottom on the rectangle's bottom.
// - Otherwise "\r\n", "\n" and "\r" each end a line (a break at the very end
//   of the text adds no empty line), lines follow each other from the top,
//   and DT_VCENTER and DT_BOTTOM have no effect, as in GDI.
// - DT_WORDBREAK: a line is broken between words (runs of characters other
//   than blank and tab) when the next word would pass the right edge; the
//   blanks at a break are dropped. A word wider than the rectangle keeps a
//   line of its own and runs past the edge (GDI does not split words).
// - DT_CENTER: each line centred ((width - line width) / 2 right of the
//   left edge, truncated); DT_RIGHT: each line ends at the right edge.
// - Empty text has no lines.
// Lines come one at a time, so a long text costs no allocation and a caller
// may stop once the lines pass the bottom of what it can show.
class TextLayout {
public:
    TextLayout(const Rect& rect, std::u16string_view text, TextFormat format, TextMeasure& measure);

    // The next line, top to bottom; none after the last.
    std::optional<TextLine> Next();

    int LineHeight() const { return line_height_; }

private:
    std::size_t WrappedLineEnd(std::size_t start, std::size_t paragraph_end);
    TextLine Place(std::u16string_view line, int width);

    Rect rect_;
    std::u16string_view text_;
    TextFormat format_;
    TextMeasure& measure_;
    int line_height_;
    std::size_t position_ = 0;  // first character not yet laid out
    std::size_t paragraph_end_ = 0;  // the break that ends position_'s paragraph
    bool paragraph_known_ = false;
    int line_index_ = 0;
    bool single_line_done_ = false;
};

// The rectangle DT_CALCRECT gives for `text` in `rect`: left and top kept,
// right at left + the widest line's width (grown or shrunk to it, as GDI
// does), bottom at top + the lines' height. Empty text gives a rectangle of
// no size at the top-left corner.
Rect CalcTextRect(const Rect& rect, std::u16string_view text, TextFormat format, TextMeasure& measure);

}  // namespace ovra
