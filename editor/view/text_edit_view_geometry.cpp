/*
 * Converts between text positions and pixels for one document drawn on one canvas. The constructor
 * takes the font metrics and the line count once, and everything after builds on them, so an
 * object kept while the number of lines changes works with an outdated margin. PointOf goes from
 * line and column to a point by measuring the text before the column, tabs included.
 * PositionFromPoint goes the other way: it finds the line from y, then PositionAtLineX searches
 * for the column whose measured width is closest to x.
 */
#include "editor/view/text_edit_view_geometry.h"

#include "nc/text_edit_document.h"
#include "platform/core/drawing/canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ovra {

namespace {

// Holds a 64-bit result to the int range, so 3000000000 becomes 2147483647 instead of wrapping to
// a negative coordinate.
int Saturate(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
}

// The first tab at or after `from`; npos when none.
std::size_t FindTab(const LineText& text, std::size_t from)
{
    if (from >= text.size())
        return std::u16string::npos;
    if (text.IsWide()) {
        const std::u16string_view units = text.Utf16();
        const std::size_t found = units.find(u'\t', from);
        return found;
    }
    const std::string_view bytes = text.Latin1();
    const void* found = std::memchr(bytes.data() + from, '\t', bytes.size() - from);
    return found == nullptr ? std::u16string::npos : static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
}

}  // namespace

TextEditViewGeometry::TextEditViewGeometry(Canvas& canvas, const TextEditDocument& document, bool show_line_numbers)
    : canvas_(canvas), document_(document), show_line_numbers_(show_line_numbers)
{
    const TextMetrics metrics = canvas_.GetTextMetrics();
    // Height and width are at least 1 because later code divides by them.
    line_height_ = std::max(metrics.height, 1);
    char_width_ = std::max(metrics.average_char_width, 1);
    fixed_pitch_ = metrics.fixed_pitch;
    // An empty document counts as one line, so the margin still has room for a number.
    line_count_ = std::max<std::size_t>(document_.LineCount(), 1);
    digits_ = 1;
    // Counts decimal digits: 250 goes to 25 and then 2, giving 3.
    for (std::size_t rest = line_count_; rest >= 10; rest /= 10)
        ++digits_;
}

// The gap is one and a half characters wide. With a width of 8 and three digits that is 12 + 24 =
// 36, or 12 with line numbers off.
int TextEditViewGeometry::MarginWidth(bool number_only) const
{
    const int numbers = digits_ * char_width_;
    if (number_only)
        return numbers;
    return 3 * char_width_ / 2 + (show_line_numbers_ ? numbers : 0);
}

// Counts whole lines only: a height of 100 with lines of 16 gives 6.
int TextEditViewGeometry::VisibleLineCount(int client_height) const
{
    return std::max(client_height, 0) / line_height_;
}

// Knows nothing of tabs; AdvanceWithTabs cuts the text at them first. With a fixed pitch the width
// is a product and the canvas is not asked.
int TextEditViewGeometry::TextWidth(const LineText& text)
{
    if (text.empty())
        return 0;
    if (fixed_pitch_)
        return Saturate(static_cast<std::int64_t>(text.size()) * char_width_);
    return canvas_.TextExtent(text.View(scratch_)).width;
}

int TextEditViewGeometry::TextWidth(std::u16string_view text)
{
    if (text.empty())
        return 0;
    if (fixed_pitch_)
        return Saturate(static_cast<std::int64_t>(text.size()) * char_width_);
    return canvas_.TextExtent(text).width;
}

// The result is always beyond x unless it saturates: with stops every 32 pixels, 0 gives 32, and
// both 32 and 33 give 64.
int TextEditViewGeometry::NextTabStop(int x) const
{
    const std::int64_t tab = static_cast<std::int64_t>(kEditorTabSize) * char_width_;
    const std::int64_t from = std::max(x, 0);
    return Saturate((from / tab + 1) * tab);
}

// Measures each piece between tabs and jumps to the next stop after it. With characters of 8 and
// stops every 32, two characters, a tab and one more go from 0 to 16, 32 and 40.
int TextEditViewGeometry::AdvanceWithTabs(const LineText& text, int x)
{
    std::size_t start = 0;
    for (std::size_t tab; (tab = FindTab(text, start)) != std::u16string::npos; start = tab + 1)
        x = NextTabStop(Saturate(static_cast<std::int64_t>(x) + TextWidth(text.substr(start, tab - start))));
    return Saturate(static_cast<std::int64_t>(x) + TextWidth(text.substr(start)));
}

int TextEditViewGeometry::ColumnX(const TextPosition& position)
{
    if (position.line >= document_.LineCount())
        return 0;
    const LineText text = document_.GetLine(position.line).text;
    return TextWidthWithTabs(text.substr(0, position.column));
}

Point TextEditViewGeometry::PointOf(const TextPosition& position, int top_line, int horz_offset)
{
    const std::int64_t x = static_cast<std::int64_t>(MarginWidth()) - horz_offset + ColumnX(position);
    // A line above the top one gives a negative y; a line past the end is held to the row just
    // below the last.
    const std::int64_t y = (static_cast<std::int64_t>(std::min<std::size_t>(position.line, line_count_)) - top_line) *
                           line_height_;
    return {Saturate(x), Saturate(y)};
}

TextPosition TextEditViewGeometry::PositionFromPoint(Point point, int top_line, int horz_offset)
{
    // Rounded down, so that a point just above the window is the line above
    // the top one (a mouse selection scrolls towards it).
    const std::int64_t row = point.y >= 0 ? point.y / line_height_ : -((-static_cast<std::int64_t>(point.y) + line_height_ - 1) / line_height_);
    const std::int64_t line = static_cast<std::int64_t>(top_line) + row;
    if (line < 0)
        return {0, 0, -1};
    return PositionAtLineX(static_cast<std::size_t>(line),
                           Saturate(static_cast<std::int64_t>(point.x) + horz_offset - MarginWidth()));
}

// A line past the end is treated as empty and left to ClampPosition; an x at or beyond the line's
// width gives the end of the line.
TextPosition TextEditViewGeometry::PositionAtLineX(std::size_t line, int x)
{
    const LineText text = line < document_.LineCount() ? document_.GetLine(line).text : LineText();
    std::size_t column = text.size();
    if (x < TextWidthWithTabs(text)) {
        // The binary search for the boundary nearest to x: an exact width
        // wins at once, else the closest one seen.
        std::size_t lo = 0;
        std::size_t hi = text.size();
        std::size_t best = 0;
        std::int64_t best_width = 0;
        // With six characters of width 8 and x = 21, it tries column 3 (24), then 1 (8) and 2
        // (16), and keeps 3, which is only 3 pixels off.
        while (hi >= lo) {
            const std::size_t mid = lo + (hi - lo) / 2;
            const std::int64_t width = TextWidthWithTabs(text.substr(0, mid));
            if (width == x) {
                best = mid;
                break;
            }
            if (std::abs(width - x) < std::abs(static_cast<std::int64_t>(x) - best_width)) {
                best = mid;
                best_width = width;
            }
            // The bounds are unsigned, so the search stops at column 0 before `mid - 1` could
            // wrap.
            if (x >= width)
                lo = mid + 1;
            else if (mid == 0)
                break;
            else
                hi = mid - 1;
        }
        column = best;
        // Never between the halves of a surrogate pair: the caret and every
        // edit treat the pair as one character.
        const auto unit = [&](std::size_t at) { return static_cast<unsigned>(text[at]); };
        if (column > 0 && column < text.size() && unit(column) >= 0xDC00 && unit(column) < 0xE000 &&
            unit(column - 1) >= 0xD800 && unit(column - 1) < 0xDC00)
            --column;
    }
    return document_.ClampPosition(TextPosition{line, column, x});
}

// Puts digits in front from the lowest up; the loop runs at least once, so 0 gives "0".
std::u16string TextEditViewGeometry::FormatLineNumber(std::size_t number) const
{
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + number % 10));
        number /= 10;
    } while (number != 0);
    // Pads on the left to the margin's digit count, so 7 among 250 lines gets two spaces. A longer
    // number is not cut.
    if (digits.size() < static_cast<std::size_t>(digits_))
        digits.insert(0, static_cast<std::size_t>(digits_) - digits.size(), u' ');
    return digits;
}

}  // namespace ovra
