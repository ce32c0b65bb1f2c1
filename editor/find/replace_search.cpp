/*
 * Searches forward within the file or a selection, and replaces a match while keeping the
 * selection's end in step with the edited text.
 */
#include "editor/find/replace_search.h"

#include "nc/text_matcher.h"

#include <algorithm>
#include <limits>

namespace ovra {

std::optional<TextPosition> FindInScope(const TextEditDocument& document, TextPosition start,
                                        const ReplaceScope& scope, const ReplaceSearchText& search)
{
    if (search.text.empty())
        return std::nullopt;
    if (scope.selection && start < scope.start)
        start = scope.start;
    const std::size_t first_line = scope.selection ? scope.start.line : 0;
    const std::size_t last_line = scope.selection ? scope.end.line : std::numeric_limits<std::size_t>::max();
    TextPosition found = document.ClampPosition(start);
    if (!document.FindText(found, search.text, false, search.match_case, search.whole_word, first_line, last_line,
                           kSearchWordCharacters))
        return std::nullopt;
    // FindText is limited by whole lines, so the end column is checked here: with the scope ending
    // at column 10, four characters found at column 7 end at 11 and are refused.
    if (scope.selection && TextPosition{found.line, found.column + search.text.size(), -1} > scope.end)
        return std::nullopt;
    return found;
}

bool ReplaceSelectedMatch(TextEditDocument& document, std::u16string_view replacement, ReplaceScope& scope,
                          const ReplaceSearchText& search)
{
    // The selection may have been made backwards, so anchor and caret are put in order first.
    const TextPosition lo = document.ClampPosition(std::min(document.Anchor(), document.Caret()));
    const TextPosition hi = document.ClampPosition(std::max(document.Anchor(), document.Caret()));
    if (search.text.empty() || lo.line != hi.line || hi.column - lo.column != search.text.size())
        return false;
    const TextMatcher matcher(search.text, search.match_case, search.whole_word, kSearchWordCharacters);
    if (!matcher.MatchesAt(document.GetLine(lo.line).text, lo.column))
        return false;
    document.InsertText(replacement, true);
    // The caret after the insertion marks the new end of the replaced text. Columns 5 to 8
    // replaced by five characters move a scope end from 12 to 10 + (12 - 8) = 14.
    if (scope.end.line == hi.line && scope.end.column >= hi.column) {
        const TextPosition caret = document.Caret();
        scope.end = {caret.line, caret.column + (scope.end.column - hi.column), -1};
    }
    return true;
}

}  // namespace ovra
