/*
 * Turns the whole program or the current selection into a line range, and puts new text over a
 * range's lines by selecting them first.
 */
#include "editor/tools/line_range_rewrite.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace ovra {

RewriteRange WholeProgramRange(const TextEditDocument& document)
{
    // The last line is inclusive, so 5 lines give 0 to 4; testing for 0 keeps the unsigned
    // subtraction from wrapping.
    const std::size_t count = document.LineCount();
    return RewriteRange{0, 0, count == 0 ? 0 : count - 1, std::nullopt};
}

RewriteRange SelectionRange(const TextEditDocument& document)
{
    const TextPosition start = std::min(document.Anchor(), document.Caret());
    const TextPosition end = std::max(document.Anchor(), document.Caret());
    return RewriteRange{start.line, start.column, end.line, end.column};
}

void SelectRangeLines(TextEditDocument& document, const RewriteRange& range)
{
    // A column beyond every line: the document clamps it to the line's end.
    document.SetAnchor(TextPosition{range.last_line, std::numeric_limits<std::size_t>::max(), -1});
    document.SetCaret(TextPosition{range.first_line, 0, -1});
}

void ReplaceRangeLines(TextEditDocument& document, const RewriteRange& range, std::u16string text)
{
    // The insertion acts on the selection, so this must come first; the range's columns play no
    // part.
    SelectRangeLines(document, range);
    document.InsertTextRecorded(std::move(text));
}

}  // namespace ovra
