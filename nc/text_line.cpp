#include "nc/text_line.h"

namespace ovra {

namespace {

// The colour of a token kind, or nothing for the kinds drawn in Foreground.
const ColorRef* ColourOf(std::uint32_t kind, const EditorColors& colors)
{
    switch (kind) {
    case nc_kind::kWord: return &colors.Rest;
    case nc_kind::kComment:
    case nc_kind::kBracket:
    case nc_kind::kQuoted:
    case nc_kind::kBlockDelete: return &colors.Comment;
    case 'F': return &colors.FCode;
    case 'G': return &colors.GCode;
    case 'M': return &colors.MCode;
    case 'N': return &colors.BlockNumber;
    case 'S': return &colors.SCode;
    case 'T': return &colors.TCode;
    case 'X':
    case 'I': return &colors.XI;
    case 'Y':
    case 'J': return &colors.YJ;
    case 'Z':
    case 'K': return &colors.ZK;
    default: return nullptr;
    }
}

}  // namespace

void TextLine::Tokenize(std::vector<NcTokenW>& tokens, bool blockSkip) const
{
    TokenizeNcBlockW(tokens, text, blockSkip);
}

void TextLine::GetColorRuns(std::vector<ColorRun>& runs, const EditorColors& colors, bool blockSkip) const
{
    runs.clear();
    if (colors.ColorsOn == 0)
        return;
    // The view asks for every painted line: one token list per thread is reused.
    thread_local std::vector<NcTokenW> tokens;
    Tokenize(tokens, blockSkip);
    for (const NcTokenW& token : tokens)
        if (const ColorRef* colour = ColourOf(token.kind, colors))
            runs.push_back(ColorRun{*colour, static_cast<std::size_t>(token.offset), token.text.size()});
    tokens.clear();
}

}  // namespace ovra
