/*
 * Steps the caret through the text, edits at it by single characters, and shifts whole lines by a
 * tab. A position is a line and a column in UTF-16 units, and the break after a line counts as one
 * step. Edits first stretch the range between m_Anchor and m_Caret over what must go, then delete
 * it or insert over it. Stepping keeps surrogate pairs whole, so deleting and overtyping do too.
 */
#include "nc/text_edit_document.h"

#include <algorithm>
#include <string>

namespace ovra {

namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

}  // namespace

// A column at or past the line's end goes to the start of the next line, and anything at or beyond
// the end of the text stays there.
TextPosition TextEditDocument::NextPosition(TextPosition position) const
{
    if (m_Lines.empty() || position >= EndOfText())
        return EndOfText();
    const LineText text = GetLine(position.line).text;
    if (position.column >= text.size())
        return ClampPosition({position.line + 1, 0, -1});
    std::size_t step = 1;
    // Two units are stepped over only for a complete pair; a lone surrogate counts as one
    // character, so the caret can still pass it.
    if (IsHighSurrogate(text[position.column]) && position.column + 1 < text.size() &&
        IsLowSurrogate(text[position.column + 1]))
        step = 2;
    return {position.line, position.column + step, -1};
}

TextPosition TextEditDocument::PreviousPosition(TextPosition position) const
{
    // Clamping first keeps the column within the line, so the look at the units before it stays in
    // bounds.
    position = ClampPosition(position);
    if (position.column == 0) {
        if (position.line == 0)
            return {0, 0, -1};
        return {position.line - 1, m_Lines.Length(position.line - 1), -1};
    }
    const LineText text = GetLine(position.line).text;
    std::size_t step = 1;
    if (position.column >= 2 && IsLowSurrogate(text[position.column - 1]) &&
        IsHighSurrogate(text[position.column - 2]))
        step = 2;
    return {position.line, position.column - step, -1};
}

// Gives the UTF-16 unit, 10 for the break after a line, or -1 at the end of the text. The clamped
// place is written back to the caller's position.
int TextEditDocument::CharAt(TextPosition& position) const
{
    position = ClampPosition(position);
    if (m_Lines.empty() || position == EndOfText())
        return -1;
    const LineText text = GetLine(position.line).text;
    if (position.column >= text.size())
        return 10;
    return text[position.column];
}

void TextEditDocument::TypeChar(char32_t character, bool overwrite)
{
    if (overwrite && !HasSelection()) {
        TextPosition caret = m_Caret;
        // At the end of a line nothing is selected, so overtyping lengthens the line instead of
        // swallowing its break and joining the next one.
        if (CharAt(caret) != 10)
            SetCaret(NextPosition(caret));
    }
    char16_t units[2];
    std::size_t count = 1;
    if (character >= 0x10000 && character <= 0x10FFFF) {
        // For example 0x1F600 leaves 0xF600 after the subtraction: the upper bits 0x3D give
        // 0xD83D, the lower ten 0x200 give 0xDE00.
        units[0] = static_cast<char16_t>(0xD800 + ((character - 0x10000) >> 10));
        units[1] = static_cast<char16_t>(0xDC00 + ((character - 0x10000) & 0x3FF));
        count = 2;
    } else {
        // Values above 0x10FFFF have no UTF-16 form and become the replacement character.
        units[0] = character <= 0xFFFF ? static_cast<char16_t>(character) : u'\uFFFD';
    }
    InsertText(std::u16string_view(units, count), true);
}

void TextEditDocument::Backspace()
{
    if (HasSelection()) {
        DeleteSelection(true, true);
        return;
    }
    // The anchor stays behind, so the step becomes the selection to delete; from column 0 it spans
    // the break and joins the two lines.
    SetCaret(PreviousPosition(m_Caret));
    DeleteSelection(true, false);
}

void TextEditDocument::DeleteChar()
{
    if (HasSelection()) {
        DeleteSelection(true, true);
        return;
    }
    SetCaret(NextPosition(m_Caret));
    DeleteSelection(true, false);
}

// Keeps the direction of the selection: whichever end comes first goes to column 0, the other to
// the end of its line. A line touched only at column 0 is included whole.
void TextEditDocument::ExtendSelectionToLines()
{
    const TextPosition anchor = ClampPosition(m_Anchor);
    const TextPosition caret = ClampPosition(m_Caret);
    if (caret < anchor) {
        m_Caret = ClampPosition({caret.line, 0, -1});
        m_Anchor = ClampPosition({anchor.line, m_Lines.empty() ? 0 : m_Lines.Length(anchor.line), -1});
    } else {
        m_Caret = ClampPosition({caret.line, m_Lines.empty() ? 0 : m_Lines.Length(caret.line), -1});
        m_Anchor = ClampPosition({anchor.line, 0, -1});
    }
}

void TextEditDocument::IndentSelection(bool recordUndo)
{
    ExtendSelectionToLines();
    if (m_Lines.empty())
        return;
    const TextPosition anchor = m_Anchor;
    const TextPosition caret = m_Caret;
    const std::size_t first = std::min(anchor, caret).line;
    const std::size_t last = std::max(anchor, caret).line;
    std::u16string text;
    for (const TextLine& line : Lines(first, last + 1)) {
        text += u'\t';
        line.text.AppendTo(text);
        text += u'\n';
    }
    // The last line's own break lies outside the selection, so a trailing one here would add an
    // empty line.
    text.pop_back();
    InsertText(text, recordUndo);
    // The line count is unchanged, so the old lines still hold, but the old end column is one
    // short after the tab: "ab" ended at 2 and now ends at 3. Extending again takes that in.
    m_Anchor = anchor;
    m_Caret = caret;
    ExtendSelectionToLines();
}

void TextEditDocument::UnindentSelection(bool recordUndo)
{
    ExtendSelectionToLines();
    if (m_Lines.empty())
        return;
    const TextPosition anchor = m_Anchor;
    const TextPosition caret = m_Caret;
    const std::size_t first = std::min(anchor, caret).line;
    const std::size_t last = std::max(anchor, caret).line;
    // All or nothing: a single line without a leading tab, even an empty one, leaves the text as
    // it was, though the selection stays extended to whole lines.
    for (const TextLine& line : Lines(first, last + 1))
        if (line.text.empty() || line.text[0] != u'\t')
            return;
    std::u16string text;
    for (const TextLine& line : Lines(first, last + 1)) {
        line.text.substr(1).AppendTo(text);
        text += u'\n';
    }
    text.pop_back();
    InsertText(text, recordUndo);
    m_Anchor = anchor;
    m_Caret = caret;
    ExtendSelectionToLines();
}

// Looks both ways from the position, so a place just after a word selects it too: column 3 of "foo
// bar" gives 0 to 3 when the letters are word characters. With none on either side the selection
// is empty.
void TextEditDocument::SelectWord(TextPosition position, std::u16string_view wordCharacters)
{
    position = ClampPosition(position);
    const LineText text = GetLine(position.line).text;
    const auto isWord = [&](std::size_t column) {
        return column < text.size() && wordCharacters.find(text[column]) != std::u16string_view::npos;
    };
    std::size_t left = position.column;
    while (left > 0 && isWord(left - 1))
        --left;
    std::size_t right = position.column;
    while (isWord(right))
        ++right;
    m_Anchor = ClampPosition({position.line, left, -1});
    m_Caret = ClampPosition({position.line, right, -1});
}

}  // namespace ovra
