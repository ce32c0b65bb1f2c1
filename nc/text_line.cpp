/*
 * Turns stored lines into UTF-16 text, comparisons and coloured stretches, whichever width the
 * line is stored in. The LineText functions branch on the width flag and widen narrow units one by
 * one, so callers see the same columns and values either way. For painting, a line goes through
 * the tokenizer, each token's kind is looked up among the editor colours, and tokens that have a
 * colour become runs in token order.
 */
#include "nc/text_line.h"

#include <algorithm>

namespace ovra {

namespace {

// The colour of a token kind, or nothing for the kinds drawn in Foreground.
const ColorRef* ColourOf(std::uint32_t kind, const EditorColors& colors)
{
    // A kind is either an nc_kind constant or the address letter itself, so both sorts of label
    // share one switch. The result points into the caller's colours and lives no longer than they
    // do.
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

template <class CharT>
void AppendRuns(std::vector<ColorRun>& runs, const std::vector<BasicNcToken<CharT>>& tokens, const EditorColors& colors)
{
    // Adds to what runs already holds. A token without a colour leaves a gap between runs, which
    // stands for Foreground.
    for (const BasicNcToken<CharT>& token : tokens)
        if (const ColorRef* colour = ColourOf(token.kind, colors))
            runs.push_back(ColorRun{*colour, static_cast<std::size_t>(token.offset), token.text.size()});
}

}  // namespace

std::u16string_view LineText::View(std::u16string& scratch) const
{
    if (wide_)
        return Utf16();
    // Going through unsigned char keeps bytes from 0x80 up positive: 0xE9 becomes U+00E9, where a
    // signed char would give 0xFFE9.
    scratch.resize(size_);
    std::copy_n(static_cast<const unsigned char*>(data_), size_, scratch.begin());
    return scratch;
}

std::u16string LineText::ToU16String() const
{
    std::u16string out;
    AppendTo(out);
    return out;
}

void LineText::AppendTo(std::u16string& out, std::size_t from, std::size_t count) const
{
    // This test comes first so that size_ - from cannot wrap. The default count is then cut to
    // what is left: size 10, from 7 gives 3 units.
    if (from >= size_)
        return;
    count = std::min(count, size_ - from);
    if (wide_) {
        out.append(static_cast<const char16_t*>(data_) + from, count);
        return;
    }
    const std::size_t at = out.size();
    out.resize(at + count);
    std::copy_n(static_cast<const unsigned char*>(data_) + from, count, out.begin() + static_cast<std::ptrdiff_t>(at));
}

char16_t* LineText::CopyTo(char16_t* out, std::size_t from, std::size_t count) const
{
    if (from >= size_)
        return out;
    count = std::min(count, size_ - from);
    if (wide_)
        return std::copy_n(static_cast<const char16_t*>(data_) + from, count, out);
    return std::copy_n(static_cast<const unsigned char*>(data_) + from, count, out);
}

bool operator==(const LineText& a, std::u16string_view b)
{
    if (a.size_ != b.size())
        return false;
    if (a.wide_)
        return a.Utf16() == b;
    // The sizes are equal here, so one length bounds both sides. A unit above 0xFF in b differs
    // from any byte.
    const auto* units = static_cast<const unsigned char*>(a.data_);
    return std::equal(b.begin(), b.end(), units, [](char16_t wide, unsigned char narrow) { return wide == narrow; });
}

bool operator==(const LineText& a, const LineText& b)
{
    if (b.wide_)
        return a == b.Utf16();
    if (!a.wide_)
        return a.Latin1() == b.Latin1();
    // Left over is a wide and b narrow; swapping them reaches the overload that widens the narrow
    // side.
    return b == a.Utf16();
}

void TextLine::Tokenize(std::vector<NcTokenW>& tokens, bool blockSkip, std::u16string& scratch) const
{
    TokenizeNcBlockW(tokens, text.View(scratch), blockSkip);
}

void TextLine::GetColorRuns(std::vector<ColorRun>& runs, const EditorColors& colors, bool blockSkip) const
{
    // Cleared before the colour switch is read, so a caller's old runs do not survive when
    // colouring is off.
    runs.clear();
    if (colors.ColorsOn == 0)
        return;
    // The view asks for every painted line: one token list per thread is
    // reused. A Latin-1 line is tokenized as it is stored: its units are its
    // bytes, and the tokenizer gives both widths the same kinds and offsets.
    const NcTokenOptions options{.skip_blanks = true, .block_delete = blockSkip};
    if (text.IsWide()) {
        thread_local std::vector<NcTokenW> tokens;
        TokenizeNcBlock<char16_t>(tokens, text.Utf16(), options);
        AppendRuns(runs, tokens, colors);
        // The list outlives this call but its tokens view the line's text, so they are dropped
        // here; clearing a vector keeps its capacity for the next line.
        tokens.clear();
    } else {
        thread_local std::vector<NcToken> tokens;
        TokenizeNcBlock<char>(tokens, text.Latin1(), options);
        AppendRuns(runs, tokens, colors);
        tokens.clear();
    }
}

}  // namespace ovra
