#pragma once

#include "nc/text_edit_document.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace ovra::test {

// ASCII test texts to and from the document's UTF-16, so expectations read
// plainly and failures print readably.
inline std::u16string Wide(std::string_view ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

inline std::string Narrow(std::u16string_view wide)
{
    std::string out;
    for (char16_t c : wide)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

inline std::string Narrow(const LineText& text)
{
    return Narrow(text.ToU16String());
}

// A document holding the lines, caret at the start, history empty.
inline void SetText(TextEditDocument& document, std::string_view text_with_line_feeds)
{
    document.DeleteContents();
    document.InsertText(Wide(text_with_line_feeds), false);
    document.MoveTo({0, 0, -1});
    document.SetModifiedFlag(false);
}

inline std::vector<std::string> LinesOf(const TextEditDocument& document)
{
    std::vector<std::string> lines;
    for (const TextLine& line : document.Lines())
        lines.push_back(Narrow(line.text));
    return lines;
}

inline std::string TextOf(const TextEditDocument& document)
{
    std::string text;
    for (std::size_t i = 0; i < document.LineCount(); ++i) {
        if (i > 0)
            text += '\n';
        text += Narrow(document.GetLine(i).text);
    }
    return text;
}

}  // namespace ovra::test

namespace ovra {

// Failed expectations on a line print its text.
inline void PrintTo(const LineText& text, std::ostream* out)
{
    *out << '"' << test::Narrow(text) << '"';
}

}  // namespace ovra
