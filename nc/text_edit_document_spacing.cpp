// Compress and Expand: whole-program spacing tools built on the tokenizer.
#include "nc/text_edit_document.h"

#include <utility>

namespace ovra {

namespace {

enum class Spacing { Compress, Expand };

// Block skip is always on here, so a "/" remainder is one token and keeps its
// inner spacing whatever the view's own setting.
std::u16string Respace(TextLines lines, Spacing spacing)
{
    std::u16string out;
    std::size_t total = 0;
    for (const TextLine& line : lines)
        total += line.text.size() + 1;
    out.reserve(spacing == Spacing::Compress ? total : total + total / 4);

    std::vector<NcTokenW> tokens;
    std::u16string scratch;
    bool first = true;
    for (const TextLine& line : lines) {
        if (!std::exchange(first, false))
            out.push_back(u'\n');
        const std::u16string_view text = line.text.View(scratch);
        TokenizeNcBlockW(tokens, text, true);
        if (spacing == Spacing::Compress) {
            for (const NcTokenW& token : tokens)
                out.append(token.text);
            continue;
        }
        std::size_t end_of_previous = 0;
        for (std::size_t t = 0; t < tokens.size(); ++t) {
            const NcTokenW& token = tokens[t];
            const auto offset = static_cast<std::size_t>(token.offset);
            if (offset > end_of_previous)
                out.append(text.substr(end_of_previous, offset - end_of_previous));   // the gap as it was
            else if (t > 0 && token.kind != nc_kind::kBracket)
                out.push_back(u' ');   // a bracket stays glued to its word, as in G65[...]
            out.append(token.text);
            end_of_previous = offset + token.text.size();
        }
        out.append(text.substr(std::min(end_of_previous, text.size())));
    }
    return out;
}

}  // namespace

void TextEditDocument::Compress(bool recordUndo)
{
    const std::u16string text = Respace(Lines(), Spacing::Compress);
    SelectAll();
    InsertText(text, recordUndo);
    MoveTo({0, 0, -1});
}

void TextEditDocument::Expand(bool recordUndo)
{
    const std::u16string text = Respace(Lines(), Spacing::Expand);
    SelectAll();
    InsertText(text, recordUndo);
    MoveTo({0, 0, -1});
}

}  // namespace ovra
