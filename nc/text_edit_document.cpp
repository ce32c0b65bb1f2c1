#include "nc/text_edit_document.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace ovra {

namespace {

const TextLine kEmptyLine{};

}  // namespace

const TextLine& TextEditDocument::GetLine(std::size_t index) const
{
    return index < m_Lines.size() ? m_Lines[index] : kEmptyLine;
}

void TextEditDocument::SetLineFlags(std::size_t index, std::int32_t flags)
{
    if (index < m_Lines.size())
        m_Lines[index].flags = flags;
}

TextPosition TextEditDocument::EndOfText() const
{
    if (m_Lines.empty())
        return {};
    return {m_Lines.size() - 1, m_Lines.back().text.size(), -1};
}

TextPosition TextEditDocument::ClampPosition(TextPosition position) const
{
    if (m_Lines.empty())
        return {};
    const std::size_t last = m_Lines.size() - 1;
    if (position.line < last || (position.line == last && position.column < m_Lines[last].text.size())) {
        position.column = std::min(position.column, m_Lines[position.line].text.size());
        return position;
    }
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
    m_Anchor = EndOfText();
    m_Caret = TextPosition{0, 0, -1};
}

std::size_t TextEditDocument::OffsetOf(TextPosition& position) const
{
    position = ClampPosition(position);
    std::size_t offset = position.column;
    for (std::size_t line = 0; line < position.line; ++line)
        offset += m_Lines[line].text.size() + 1;
    return offset;
}

TextPosition TextEditDocument::PositionAtOffset(std::size_t offset) const
{
    for (std::size_t line = 0; line < m_Lines.size(); ++line) {
        const std::size_t length = m_Lines[line].text.size();
        if (length >= offset)
            return {line, offset, -1};
        offset -= length + 1;
    }
    return EndOfText();
}

void TextEditDocument::GetSelectedText(std::u16string& out, std::u16string_view separator) const
{
    if (m_Anchor == m_Caret || m_Lines.empty())
        return;
    const TextPosition start = ClampPosition(std::min(m_Anchor, m_Caret));
    const TextPosition end = ClampPosition(std::max(m_Anchor, m_Caret));
    const std::u16string& first = m_Lines[start.line].text;
    if (start.line == end.line) {
        out.append(first, start.column, end.column - start.column);
        return;
    }
    out.append(first, start.column);
    for (std::size_t line = start.line + 1; line < end.line; ++line) {
        out.append(separator);
        out.append(m_Lines[line].text);
    }
    out.append(separator);
    out.append(m_Lines[end.line].text, 0, end.column);
}

void TextEditDocument::InsertText(std::u16string_view text, bool recordUndo)
{
    if (recordUndo) {
        UndoRecord record;
        record.inserted.assign(text);
        GetSelectedText(record.removed, u"\n");
        record.anchorBefore = m_Anchor;
        record.caretBefore = m_Caret;
        record.restoreSelection = true;
        m_Undo.Push(std::move(record));
    }
    DeleteSelection(false, false);
    if (m_Lines.empty())
        m_Lines.emplace_back();

    const TextPosition at = ClampPosition(m_Caret);
    std::u16string& line = m_Lines[at.line].text;
    TextPosition next{at.line, 0, -1};

    std::size_t break_at = text.find(u'\n');
    if (break_at == std::u16string_view::npos) {
        line.insert(at.column, text);
        next.column = at.column + text.size();
    } else {
        const std::size_t breaks = static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\n'));
        std::u16string tail = line.substr(at.column);
        line.erase(at.column);
        line.append(text.substr(0, break_at));
        // The new lines go in as one block of empty lines, filled in place: a
        // large paste moves the lines after it once.
        m_Lines.insert(m_Lines.begin() + static_cast<std::ptrdiff_t>(at.line + 1), breaks, TextLine{});
        std::size_t piece_start = break_at + 1;
        std::size_t target = at.line + 1;
        while ((break_at = text.find(u'\n', piece_start)) != std::u16string_view::npos) {
            m_Lines[target++].text.assign(text.substr(piece_start, break_at - piece_start));
            piece_start = break_at + 1;
        }
        std::u16string& last = m_Lines[target].text;
        last.assign(text.substr(piece_start));
        next.column = last.size();
        last.append(tail);
        next.line = target;
    }
    m_Anchor = m_Caret = next;
    SetModifiedFlag(true);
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
    std::u16string& first = m_Lines[start.line].text;
    if (start.line == end.line) {
        first.erase(start.column, end.column - start.column);
    } else {
        first.erase(start.column);
        first.append(m_Lines[end.line].text, end.column);
        m_Lines.erase(m_Lines.begin() + static_cast<std::ptrdiff_t>(start.line + 1),
                      m_Lines.begin() + static_cast<std::ptrdiff_t>(end.line + 1));
    }
    m_Anchor = m_Caret = start;
    SetModifiedFlag(true);
    return true;
}

void TextEditDocument::ClearCompareMarks()
{
    for (TextLine& line : m_Lines)
        line.flags &= ~CompareMarkMask;
}

void TextEditDocument::DeleteContents()
{
    m_Undo.Clear();
    m_Lines.assign(1, TextLine{});   // the empty insertion, without a passing modified flag
    m_Anchor = m_Caret = TextPosition{0, 0, -1};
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
    if (observer && std::find(m_Observers.begin(), m_Observers.end(), observer) == m_Observers.end())
        m_Observers.push_back(observer);
}

void TextEditDocument::RemoveObserver(TextEditDocumentObserver* observer)
{
    std::erase(m_Observers, observer);
}

void TextEditDocument::UpdateAllViews(const TextEditDocumentObserver* sender)
{
    // A copy, so an observer may detach itself while it is told.
    const std::vector<TextEditDocumentObserver*> observers = m_Observers;
    for (TextEditDocumentObserver* observer : observers)
        if (observer != sender)
            observer->OnUpdate(*this);
}

}  // namespace ovra
