#pragma once

#include "nc/text_edit_document.h"
#include "nc/text_position.h"

#include <optional>
#include <string_view>

namespace ovra {

// What the Replace dialog searches for.
struct ReplaceSearchText {
    std::u16string_view text;
    bool match_case = false;
    bool whole_word = false;
};

// Where it searches: the whole file, or the selection that existed when the
// dialog opened (its lines, and no match ending after its end).
struct ReplaceScope {
    bool selection = false;
    TextPosition start;   // the dialog's m_SelectionStart
    TextPosition end;     // m_SelectionEnd
};

// One forward pass of the dialog's Find Next from `start`: the start moves
// up to the selection's start when it lies before it. The match's start, or
// nothing; an empty text finds nothing.
std::optional<TextPosition> FindInScope(const TextEditDocument& document, TextPosition start,
                                        const ReplaceScope& scope, const ReplaceSearchText& search);

// The dialog's Replace: replaces the document's selection by `replacement`
// as one recorded edit, but only while the selection still holds the text
// (on one line, whole word and case as asked), so that a selection changed
// since the last Find Next is never overwritten. A scope end on the same
// line at or after the replaced text moves with the rest of that line.
// False when nothing was replaced.
bool ReplaceSelectedMatch(TextEditDocument& document, std::u16string_view replacement, ReplaceScope& scope,
                          const ReplaceSearchText& search);

}  // namespace ovra
