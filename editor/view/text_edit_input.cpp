/*
 * Turns navigation keys, Tab, Shift+Tab and mouse extension into changes of a document's caret,
 * anchor or text, and works out the caret's rectangle and the lines to repaint. The functions get
 * the document, and where pixels matter the geometry, from the caller and keep nothing themselves.
 * A navigation key first yields a target computed from the clamped caret, which is then applied in
 * one place, with SetCaret under Shift and MoveTo otherwise. A hint of -1 means that no pixel x is
 * remembered.
 */
#include "editor/view/text_edit_input.h"

#include "editor/view/text_edit_view_geometry.h"
#include "nc/text_edit_document.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ovra {

namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }

TextPosition EndOfLine(const TextEditDocument& document, std::size_t line)
{
    // The largest column lies past the end of any line, so the clamp brings it back to this line's
    // end.
    return document.ClampPosition({line, std::numeric_limits<std::size_t>::max(), -1});
}

TextPosition EndOfText(const TextEditDocument& document)
{
    return document.ClampPosition({std::numeric_limits<std::size_t>::max(), 0, -1});
}

}  // namespace

NavigationOutcome ApplyNavigationKey(TextEditDocument& document, TextEditViewGeometry& geometry, int key,
                                     int modifiers, int page)
{
    const bool shift = (modifiers & kNavigationShift) != 0;
    const bool ctrl = (modifiers & kNavigationCtrl) != 0;
    const TextPosition cur = document.ClampPosition(document.Caret());
    const std::size_t lines = document.LineCount();
    const auto page_lines = static_cast<std::size_t>(std::max(page, 0));
    // Measured only when a branch asks for it. An existing hint wins, so passing through a short
    // line does not lose the x at which a run of vertical moves began.
    const auto hintX = [&] { return cur.hint != -1 ? cur.hint : geometry.ColumnX(cur); };

    TextPosition target = cur;
    switch (key) {
    case kKeyPageUp:
        if (page_lines < cur.line)
            target = geometry.PositionAtLineX(cur.line - page_lines, hintX());
        else
            target = {0, cur.column, hintX()};
        break;
    case kKeyPageDown:
        if (cur.line + page_lines < lines) {
            target = geometry.PositionAtLineX(cur.line + page_lines, hintX());
        } else {
            target = EndOfText(document);
            target.hint = hintX();
        }
        break;
    case kKeyEnd:
        if (ctrl) {
            target = EndOfText(document);
            target.hint = hintX();
        } else {
            target = EndOfLine(document, cur.line);
        }
        break;
    case kKeyHome:
        target = ctrl ? TextPosition{0, 0, hintX()} : TextPosition{cur.line, 0, -1};
        break;
    case kKeyLeft:
        target = ctrl ? TextPosition{cur.line, 0, -1} : document.PreviousPosition(cur);
        break;
    case kKeyRight:
        target = ctrl ? EndOfLine(document, cur.line) : document.NextPosition(cur);
        break;
    case kKeyUp:
        if (ctrl)
            return NavigationOutcome::kScrollUp;
        if (cur.line > 0)
            target = geometry.PositionAtLineX(cur.line - 1, hintX());
        break;
    case kKeyDown:
        if (ctrl)
            return NavigationOutcome::kScrollDown;
        // The test for zero comes first because lines - 1 would wrap around without any lines.
        if (lines > 0 && cur.line < lines - 1)
            target = geometry.PositionAtLineX(cur.line + 1, hintX());
        break;
    default:
        return NavigationOutcome::kIgnored;
    }

    // Left and Right without Shift only drop a selection: the anchor joins the caret, which stays,
    // and the target computed above is not used. Ctrl makes no difference here.
    if ((key == kKeyLeft || key == kKeyRight) && !shift && document.HasSelection()) {
        document.SetAnchor(document.Caret());
        return NavigationOutcome::kCaretMoved;
    }
    if (shift)
        document.SetCaret(target);
    else
        document.MoveTo(target);
    return NavigationOutcome::kCaretMoved;
}

void ApplyTab(TextEditDocument& document, bool overwrite)
{
    if (document.Anchor().line == document.Caret().line)
        document.TypeChar(U'\t', overwrite);
    else
        document.IndentSelection(true);
}

void ApplyBackTab(TextEditDocument& document)
{
    if (document.Anchor().line != document.Caret().line) {
        document.UnindentSelection(true);
        return;
    }
    const TextPosition caret = document.ClampPosition(document.Caret());
    if (caret.column == 0)
        return;
    TextPosition before{caret.line, caret.column - 1, -1};
    if (document.CharAt(before) == u'\t')
        document.Backspace();
}

bool InSelection(const TextEditDocument& document, const TextPosition& position)
{
    if (!document.HasSelection())
        return false;
    const TextPosition lo = std::min(document.Anchor(), document.Caret());
    const TextPosition hi = std::max(document.Anchor(), document.Caret());
    return lo <= position && position <= hi;
}

void ExtendPressSelection(TextEditDocument& document, const TextPosition& press_anchor,
                          const TextPosition& press_caret, const TextPosition& position)
{
    const TextPosition start = std::min(press_anchor, press_caret);
    const TextPosition end = std::max(press_anchor, press_caret);
    // Strictly inside the pressed selection, that selection comes back with its own direction. For
    // a word at columns 5 to 9, the mouse at 7 selects 5 to 9, at 12 it sets anchor 5 and caret
    // 12, and at 2 it sets anchor 9 and caret 2.
    if (start < position && position < end) {
        document.SetAnchor(press_anchor);
        document.SetCaret(press_caret);
    } else if (position >= end && position > start) {
        document.SetAnchor(start);
        document.SetCaret(position);
    } else {
        document.SetAnchor(end);
        document.SetCaret(position);
    }
}

Rect CaretRect(TextEditViewGeometry& geometry, const TextEditDocument& document, const TextPosition& position,
               bool overwrite, int top_line, int horz_offset)
{
    const LineText text = document.GetLine(position.line).text;
    int width = 2;
    if (overwrite && position.column < text.size()) {
        // Both halves of a surrogate pair are measured together as one character.
        const std::size_t units =
            IsHighSurrogate(text[position.column]) && position.column + 1 < text.size() ? 2 : 1;
        // A tab there counts a whole tab width, as TextWidthWithTabs measures
        // a lone tab.
        width = std::max(geometry.TextWidthWithTabs(text.substr(position.column, units)), 1);
    }
    const int margin = geometry.MarginWidth();
    const Point at = geometry.PointOf(position, top_line, horz_offset);
    if (at.x >= 0 && at.x < margin)
        return {};
    return {at.x, at.y, at.x + width, at.y + std::max(geometry.LineHeight() - 1, 1)};
}

std::array<LineRange, 2> ChangedSelectionLines(const TextPosition& old_anchor, const TextPosition& old_caret,
                                             const TextPosition& new_anchor, const TextPosition& new_caret)
{
    return {LineRange{std::min(old_caret.line, new_caret.line), std::max(old_caret.line, new_caret.line)},
            LineRange{std::min(old_anchor.line, new_anchor.line), std::max(old_anchor.line, new_anchor.line)}};
}

}  // namespace ovra
