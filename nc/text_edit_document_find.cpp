// Finding text, replacing all matches of a range, and finding address words.
#include "nc/find_unit.h"
#include "nc/huge_pages.h"
#include "nc/text_edit_document.h"
#include "nc/text_matcher.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace ovra {

namespace {

// Whether the line holds the unit at all: most lines of a program carry no
// word of a given letter, and looking is far cheaper than tokenizing.
bool LineHoldsUnit(const LineText& text, char16_t unit)
{
    if (text.empty())
        return false;
    if (text.IsWide())
        return FindUnit(text.Utf16(), unit) != std::u16string_view::npos;
    return unit <= 0xFF && std::memchr(text.Latin1().data(), unit, text.size()) != nullptr;
}

}  // namespace

bool TextEditDocument::FindText(TextPosition& position, std::u16string_view text, bool backward, bool matchCase,
                                bool wholeWord, std::size_t firstLine, std::size_t lastLine,
                                std::u16string_view wordCharacters) const
{
    if (m_Lines.empty())
        return false;
    TextPosition start = ClampPosition(position);
    if (backward) {
        if (start.line == 0 && start.column == 0)
            return false;
        // A match must start before the starting place itself.
        if (start.column > 0)
            --start.column;
        else
            start = {start.line - 1, m_Lines.Length(start.line - 1), -1};
    }
    const TextMatcher matcher(text, matchCase, wholeWord, wordCharacters);
    if (!matcher.CanMatch())
        return false;
    lastLine = std::min(lastLine, m_Lines.size() - 1);

    if (!backward) {
        if (start.line < firstLine || start.line > lastLine)
            return false;
        std::size_t column = start.column;
        for (const TextLine& line : Lines(start.line, lastLine + 1)) {
            const std::size_t found = matcher.FindForward(line.text, column);
            if (found != TextMatcher::npos) {
                position = {start.line, found, -1};
                return true;
            }
            ++start.line;
            column = 0;
        }
        return false;
    }

    if (start.line < firstLine || start.line > lastLine)
        return false;
    std::size_t column = start.column;
    for (std::size_t index = start.line + 1; index-- > firstLine;) {
        const TextLine line = m_Lines.Line(index);
        const std::size_t found = matcher.FindBackward(line.text, column);
        if (found != TextMatcher::npos) {
            position = {index, found, -1};
            return true;
        }
        column = std::numeric_limits<std::size_t>::max();   // the whole of every earlier line
    }
    return false;
}

std::size_t TextEditDocument::ReplaceAll(std::u16string_view findText, std::u16string_view replacement,
                                         bool matchCase, bool wholeWord, bool recordUndo,
                                         std::u16string_view wordCharacters)
{
    if (m_Lines.empty() || findText.empty())
        return 0;
    const TextMatcher matcher(findText, matchCase, wholeWord, wordCharacters);
    if (!matcher.CanMatch())
        return 0;
    const TextPosition lo = ClampPosition(std::min(m_Anchor, m_Caret));
    const TextPosition hi = ClampPosition(std::max(m_Anchor, m_Caret));
    const std::size_t n = findText.size();

    // The same matches as FindText forward from lo over lo.line..hi.line,
    // each search going on from the end of the match before, until a match
    // ends after hi; found here line by line in one pass, since a program
    // of a million matches would otherwise look every line up again.
    std::u16string result;
    std::size_t count = 0;
    std::size_t line_index = lo.line;
    for (const TextLine& line : Lines(lo.line, hi.line + 1)) {
        const std::size_t first = line_index == lo.line ? lo.column : 0;
        const std::size_t last = line_index == hi.line ? hi.column : line.text.size();
        std::size_t copied = first;
        for (std::size_t from = first;;) {
            const std::size_t found = matcher.FindForward(line.text, from);
            if (found == TextMatcher::npos || found + n > last)
                break;
            if (count++ == 0) {
                // The text before the first match, at once for every line
                // before it. One allocation for the whole result when it
                // cannot grow.
                const std::size_t range = m_Lines.OffsetOf(hi) - m_Lines.OffsetOf(lo);
                if (replacement.size() <= n)
                    ReserveLarge(result, range);
                m_Lines.AppendText(lo, {line_index, found, -1}, result, u"\n");
            } else {
                line.text.AppendTo(result, copied, found - copied);
            }
            result.append(replacement);
            copied = from = found + n;
        }
        if (count > 0) {
            line.text.AppendTo(result, copied, last - copied);
            if (line_index != hi.line)
                result.push_back(u'\n');
        }
        ++line_index;
    }
    if (count == 0)
        return 0;
    m_Anchor = lo;
    m_Caret = hi;
    if (recordUndo)
        InsertTextRecorded(std::move(result));
    else
        InsertText(result, false);
    m_Anchor = lo;
    return count;
}

bool TextEditDocument::FindAddressWord(TextPosition& position, char16_t letter, bool backward,
                                       std::size_t& length) const
{
    if (m_Lines.empty())
        return false;
    const TextPosition start = ClampPosition(position);
    std::vector<NcTokenW> tokens;
    std::u16string scratch;
    const auto take = [&](std::size_t line, const NcTokenW& token) {
        position = {line, static_cast<std::size_t>(token.offset), -1};
        length = token.text.size();
        return true;
    };
    if (!backward) {
        std::size_t index = start.line;
        for (const TextLine& line : Lines(start.line, m_Lines.size())) {
            if (LineHoldsUnit(line.text, letter)) {
                line.Tokenize(tokens, false, scratch);
                for (const NcTokenW& token : tokens)
                    if (token.kind == letter && (index != start.line || token.offset >= start.column))
                        return take(index, token);
            }
            ++index;
        }
        return false;
    }
    for (std::size_t index = start.line + 1; index-- > 0;) {
        const TextLine line = m_Lines.Line(index);
        if (!LineHoldsUnit(line.text, letter))
            continue;
        line.Tokenize(tokens, false, scratch);
        for (auto token = tokens.rbegin(); token != tokens.rend(); ++token)
            if (token->kind == letter && (index != start.line || token->offset < start.column))
                return take(index, *token);
    }
    return false;
}

}  // namespace ovra
