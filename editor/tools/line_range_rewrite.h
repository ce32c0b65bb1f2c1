#pragma once

// The walk that "Modify Values" and "Rotate" share: the lines of a range,
// token by token, each address word either rewritten or copied, and the text
// between the tokens copied as it stands. The result replaces the range's
// whole lines with one recorded insertion, so one Undo reverts the tool.

#include "nc/huge_pages.h"
#include "nc/nc_token_w.h"
#include "nc/text_edit_document.h"
#include "nc/text_position.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ovra {

// The lines a tool works on. A token on the first line takes part only when
// it starts at or after `start_column`; one on the last line only when it
// ends at or before `end_column` (without an end column every token does).
struct RewriteRange {
    std::size_t first_line = 0;
    std::size_t start_column = 0;
    std::size_t last_line = 0;
    std::optional<std::size_t> end_column;   // none: the whole last line
};

// Every line of the program (line 0 alone for a document without lines).
RewriteRange WholeProgramRange(const TextEditDocument& document);
// From the smaller to the larger of anchor and caret.
RewriteRange SelectionRange(const TextEditDocument& document);

// What a rewriter does with one token.
enum class TokenAction {
    Copy,       // the token goes into the text unchanged
    Replaced,   // the rewriter appended the token's new text itself
    Abort,      // stop the walk: the range must stay as it is
};

enum class RewriteStatus {
    Unchanged,   // no token was replaced
    Changed,
    Aborted,
};

struct RewriteResult {
    RewriteStatus status = RewriteStatus::Unchanged;
    std::u16string text;   // the range's new lines joined by line feeds (when Changed)
};

// Rebuilds the lines of `range`. `rewrite(token, out)` is asked about every
// token that lies inside the range; it appends the replacement to `out` and
// answers Replaced, or answers Copy (appending nothing) or Abort. A line
// index past the end of the document reads as an empty line.
template <class Rewriter>
RewriteResult RewriteTokensInRange(const TextEditDocument& document, const RewriteRange& range, bool blockSkip,
                                   Rewriter&& rewrite)
{
    RewriteResult result;
    std::u16string& out = result.text;
    const std::size_t present_end = std::min(range.last_line + 1, document.LineCount());
    // One allocation for the usual case: a rewritten word is rarely longer
    // than the word it replaces by more than a few decimals.
    std::size_t size = 0;
    for (const TextLine& line : document.Lines(range.first_line, present_end))
        size += line.text.size() + 1;
    ReserveLarge(out, size + size / 4);
    std::vector<NcTokenW> tokens;
    std::u16string scratch;
    std::size_t index = range.first_line;
    for (const TextLine& line : document.Lines(range.first_line, present_end)) {
        if (index != range.first_line)
            out.push_back(u'\n');
        const std::u16string_view text = line.text.View(scratch);
        TokenizeNcBlockW(tokens, text, blockSkip);
        const bool first = index == range.first_line;
        const bool last = index == range.last_line;
        std::size_t copied = 0;
        for (const NcTokenW& token : tokens) {
            const auto start = static_cast<std::size_t>(token.offset);
            const std::size_t end = start + token.text.size();
            if (start > copied)
                out.append(text.substr(copied, start - copied));
            copied = std::max(copied, end);
            const bool inside = (!first || start >= range.start_column) &&
                                (!last || !range.end_column || end <= *range.end_column);
            const TokenAction action = inside ? rewrite(token, out) : TokenAction::Copy;
            if (action == TokenAction::Abort) {
                result.text.clear();
                result.status = RewriteStatus::Aborted;
                return result;
            }
            if (action == TokenAction::Replaced)
                result.status = RewriteStatus::Changed;
            else
                out.append(token.text);
        }
        if (copied < text.size())
            out.append(text.substr(copied));
        ++index;
    }
    // Lines past the end of the text read as empty.
    for (; index <= range.last_line; ++index)
        if (index != range.first_line)
            out.push_back(u'\n');
    if (result.status == RewriteStatus::Unchanged)
        result.text.clear();
    return result;
}

// Replaces the range's whole lines by `text` as one recorded edit: anchor at
// the end of the last line, caret at the start of the first, then
// TextEditDocument::InsertTextRecorded, whose record takes the text over.
// The caret ends after the inserted text.
void ReplaceRangeLines(TextEditDocument& document, const RewriteRange& range, std::u16string text);

// Selects the range's whole lines: anchor at the end of the last line, caret
// at the start of the first.
void SelectRangeLines(TextEditDocument& document, const RewriteRange& range);

}  // namespace ovra
