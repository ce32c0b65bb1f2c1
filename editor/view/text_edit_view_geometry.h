#pragma once

#include "nc/text_line.h"
#include "nc/text_position.h"
#include "platform/core/drawing/rect.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ovra {

class Canvas;
class TextEditDocument;

// Columns to a tab stop everywhere in the editor.
inline constexpr int kEditorTabSize = 4;

// Where the editor view puts text: how text positions map to pixels and
// back, measured with the editor font selected on `canvas`. Plain, so that
// tests drive it with a RecordingCanvas's fixed measures.
//
// A character width or line height of 0 (a broken font) counts as 1 pixel,
// so that tab stops, line counts and hit tests never divide by zero.
class TextEditViewGeometry {
public:
    TextEditViewGeometry(Canvas& canvas, const TextEditDocument& document, bool show_line_numbers);

    int LineHeight() const { return line_height_; }
    int CharWidth() const { return char_width_; }
    bool FixedPitch() const { return fixed_pitch_; }
    // max(lines, 1): a document without lines shows one empty line.
    std::size_t LineCount() const { return line_count_; }
    // Digits of the largest line number: floor(log10(LineCount())) + 1.
    int Digits() const { return digits_; }
    // Half a character and a half of space before the text, and the line
    // numbers when shown; `number_only` gives the numbers' part alone.
    int MarginWidth(bool number_only = false) const;
    // Whole lines in a client area of that height.
    int VisibleLineCount(int client_height) const;

    // The advance of the characters, tabs not expanded: count x CharWidth
    // with a fixed-pitch font, else as the canvas measures them.
    int TextWidth(const LineText& text);
    int TextWidth(std::u16string_view text);
    // The advance of the characters with tabs stopping every kEditorTabSize
    // characters: a tab goes to the next stop strictly right of the text
    // before it.
    int TextWidthWithTabs(const LineText& text) { return AdvanceWithTabs(text, 0); }
    // Where the text ends when it starts at x, x counted from the line's
    // start (which the tab stops count from).
    int AdvanceWithTabs(const LineText& text, int x);
    // The tab stop after x: the next multiple of the tab width greater than x.
    int NextTabStop(int x) const;
    // TextWidthWithTabs of the position's line up to its column.
    int ColumnX(const TextPosition& position);

    // Client point of a position, and the position nearest to a client point
    // (hint = the point's x within the text), with the view's scroll.
    Point PointOf(const TextPosition& position, int top_line, int horz_offset);
    TextPosition PositionFromPoint(Point point, int top_line, int horz_offset);
    // The character boundary nearest to x (pixels from the start of the
    // line's text), clamped by the document.
    TextPosition PositionAtLineX(std::size_t line, int x);

    // The line number right-aligned in a field of Digits() characters.
    std::u16string FormatLineNumber(std::size_t number) const;

    Canvas& GetCanvas() const { return canvas_; }

private:
    Canvas& canvas_;
    const TextEditDocument& document_;
    std::size_t line_count_ = 1;
    int line_height_ = 1;
    int char_width_ = 1;
    bool fixed_pitch_ = true;
    int digits_ = 1;
    bool show_line_numbers_ = false;
    std::u16string scratch_;
};

}  // namespace ovra
