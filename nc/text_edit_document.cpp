/*
 * Keeps a program's lines, selection and undo history consistent while its text is replaced. An
 * insertion can first record the selected text and both ends of the selection; it then deletes the
 * selection, inserts at the caret and collapses both ends onto the position the line store
 * returns. Anchor and caret may stand in either order, so ranges are sorted and clamped before the
 * line store reads or erases them. Edits raise the text version and set the modified flag, and
 * observers hear of that flag only when it really changes.
 */
#include "nc/text_edit_document.h"

#include <algorithm>
#include <utility>

namespace ovra {

TextLines TextEditDocument::Lines(std::size_t first, std::size_t last) const
{
    // `last` is cut to the line count before `first` is cut to `last`, so the range cannot run
    // backwards: with 10 lines, Lines(12, 20) gives the empty range [10, 10).
    last = std::min(last, m_Lines.size());
    return TextLines(m_Lines.At(std::min(first, last)), m_Lines.At(last));
}

TextLine TextEditDocument::GetLine(std::size_t index) const
{
    return index < m_Lines.size() ? m_Lines.Line(index) : TextLine{};
}

void TextEditDocument::SetLineFlags(std::size_t index, std::int32_t flags)
{
    if (index < m_Lines.size())
        m_Lines.SetFlags(index, flags);
}

TextPosition TextEditDocument::EndOfText() const
{
    if (m_Lines.empty())
        return {};
    return {m_Lines.size() - 1, m_Lines.Length(m_Lines.size() - 1), -1};
}

// A column past the end of an earlier line becomes that line's end; a position at or past the end
// of the last line becomes the end of the text with hint -1. With the lines "AB" and "C", (0, 9)
// becomes (0, 2) and (5, 0) becomes (1, 1). Other positions keep their hint.
TextPosition TextEditDocument::ClampPosition(TextPosition position) const
{
    if (m_Lines.empty())
        return {};
    const std::size_t last = m_Lines.size() - 1;
    if (position.line < last) {
        position.column = std::min(position.column, m_Lines.Length(position.line));
        return position;
    }
    if (position.line == last && position.column < m_Lines.Length(last))
        return position;
    return EndOfText();
}

TextPosition TextEditDocument::SetAnchor(TextPosition position)
{
    return std::exchange(m_Anchor, ClampPosition(position));
}

TextPosition TextEditDocument::SetCaret(TextPosition position)
{
    return std::exchange(m_Caret, ClampPosition(position));
}

void TextEditDocument::MoveTo(TextPosition position)
{
    m_Anchor = m_Caret = ClampPosition(position);
}

void TextEditDocument::SelectAll()
{
    // The selection runs backwards, from an anchor at the end to a caret at the start, so code
    // that reads it must sort the two ends.
    m_Anchor = EndOfText();
    m_Caret = TextPosition{0, 0, -1};
}

std::size_t TextEditDocument::OffsetOf(TextPosition& position) const
{
    position = ClampPosition(position);
    return m_Lines.empty() ? 0 : m_Lines.OffsetOf(position);
}

TextPosition TextEditDocument::PositionAtOffset(std::size_t offset) const
{
    const TextPosition position = m_Lines.PositionAt(offset);
    return position.line < m_Lines.size() ? position : EndOfText();
}

void TextEditDocument::GetSelectedText(std::u16string& out, std::u16string_view separator) const
{
    if (m_Anchor == m_Caret || m_Lines.empty())
        return;
    const TextPosition start = ClampPosition(std::min(m_Anchor, m_Caret));
    const TextPosition end = ClampPosition(std::max(m_Anchor, m_Caret));
    m_Lines.AppendText(start, end, out, separator);
}

std::size_t TextEditDocument::SelectedTextSize(std::size_t separatorSize) const
{
    if (m_Anchor == m_Caret || m_Lines.empty())
        return 0;
    return m_Lines.TextSize(ClampPosition(std::min(m_Anchor, m_Caret)), ClampPosition(std::max(m_Anchor, m_Caret)),
                            separatorSize);
}

void TextEditDocument::CopySelectedText(char16_t* out, std::u16string_view separator) const
{
    if (m_Anchor == m_Caret || m_Lines.empty())
        return;
    m_Lines.CopyText(ClampPosition(std::min(m_Anchor, m_Caret)), ClampPosition(std::max(m_Anchor, m_Caret)), out,
                     separator);
}

void TextEditDocument::InsertText(std::u16string_view text, bool recordUndo)
{
    if (recordUndo) {
        UndoRecord record;
        record.inserted.assign(text);
        // The removed text and the old ends have to be taken before DeleteSelection runs, which
        // erases that text and moves both ends to its start.
        GetSelectedText(record.removed, u"\n");
        record.anchorBefore = m_Anchor;
        record.caretBefore = m_Caret;
        record.restoreSelection = true;
        m_Undo.Push(std::move(record));
    }
    // Not recorded, because the record above already holds the removed text; one undo then reverts
    // deletion and insertion together.
    DeleteSelection(false, false);
    if (m_Lines.empty())
        m_Lines.Reset();
    m_Anchor = m_Caret = m_Lines.Insert(ClampPosition(m_Caret), text);
    ++m_TextVersion;
    SetModifiedFlag(true);
}

void TextEditDocument::InsertTextRecorded(std::u16string text)
{
    UndoRecord record;
    record.inserted = std::move(text);
    GetSelectedText(record.removed, u"\n");
    record.anchorBefore = m_Anchor;
    record.caretBefore = m_Caret;
    record.restoreSelection = true;
    m_Undo.Push(std::move(record));
    // The view points into the record just pushed, not into the document's lines, so the deletion
    // inside InsertText leaves it intact. Recording is off because the edit is already in the
    // history.
    InsertText(m_Undo.records[m_Undo.index - 1].inserted, false);
}

bool TextEditDocument::DeleteSelection(bool recordUndo, bool restoreSelection)
{
    if (m_Anchor == m_Caret)
        return false;
    if (recordUndo) {
        UndoRecord record;
        GetSelectedText(record.removed, u"\n");
        record.anchorBefore = m_Anchor;
        record.caretBefore = m_Caret;
        record.restoreSelection = restoreSelection;
        m_Undo.Push(std::move(record));
    }
    const TextPosition start = ClampPosition(std::min(m_Anchor, m_Caret));
    const TextPosition end = ClampPosition(std::max(m_Anchor, m_Caret));
    if (!m_Lines.empty() && start != end)
        m_Lines.Erase(start, end);
    ++m_TextVersion;
    m_Anchor = m_Caret = start;
    SetModifiedFlag(true);
    return true;
}

void TextEditDocument::ClearCompareMarks()
{
    m_Lines.ReplaceFlagBits(CompareMarkMask, std::vector<std::uint8_t>(m_Lines.size(), 0));
}

void TextEditDocument::ReplaceCompareMarks(const std::vector<std::uint8_t>& marks)
{
    if (marks.size() == m_Lines.size())
        m_Lines.ReplaceFlagBits(CompareMarkMask, marks);
}

void TextEditDocument::DeleteContents()
{
    m_Undo.Clear();
    m_Lines.Reset();   // the empty insertion, without a passing modified flag
    ++m_TextVersion;
    m_Anchor = m_Caret = TextPosition{0, 0, -1};
    // Comes last, so observers told of the cleared flag find the document already emptied.
    SetModifiedFlag(false);
}

bool TextEditDocument::OnNewDocument()
{
    DeleteContents();
    return true;
}

void TextEditDocument::SetModifiedFlag(bool modified)
{
    if (m_Modified == modified)
        return;
    m_Modified = modified;
    for (TextEditDocumentObserver* observer : m_Observers)
        observer->OnModifiedChanged(*this, modified);
}

void TextEditDocument::AddObserver(TextEditDocumentObserver* observer)
{
    // Null and observers already listed are ignored, so each one is told once per change.
    if (observer && std::find(m_Observers.begin(), m_Observers.end(), observer) == m_Observers.end())
        m_Observers.push_back(observer);
}

void TextEditDocument::RemoveObserver(TextEditDocumentObserver* observer)
{
    std::erase(m_Observers, observer);
}

// A null sender excludes nobody, since the list holds no null entries.
void TextEditDocument::UpdateAllViews(const TextEditDocumentObserver* sender)
{
    // A copy, so an observer may detach itself while it is told.
    const std::vector<TextEditDocumentObserver*> observers = m_Observers;
    for (TextEditDocumentObserver* observer : observers)
        if (observer != sender)
            observer->OnUpdate(*this);
}

}  // namespace ovra
