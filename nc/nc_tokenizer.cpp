#include "nc/nc_tokenizer.h"

namespace ovra {
namespace {

template <class CharT>
using View = std::basic_string_view<CharT>;

template <class CharT>
constexpr CharT CloserOf(CharT opener)
{
    switch (opener) {
    case CharT('('): return CharT(')');
    case CharT('['): return CharT(']');
    case CharT('<'): return CharT('>');
    default: return opener;  // the apostrophe closes itself
    }
}

template <class CharT>
bool Equals(View<CharT> text, std::string_view ascii)
{
    for (std::size_t i = 0; i < ascii.size(); ++i) {
        if (text[i] != static_cast<CharT>(ascii[i])) return false;
    }
    return true;
}

// The macro output keywords; lengths first, so most tokens cost one compare.
template <class CharT>
bool IsNcKeyword(View<CharT> text)
{
    switch (text.size()) {
    case 3: return Equals(text, "PUT");
    case 4: return Equals(text, "WAIT");
    case 5:
        return Equals(text, "POPEN") || Equals(text, "DPRNT") || Equals(text, "PCLOS") ||
               Equals(text, "WRITE");
    case 6: return Equals(text, "SPRINT");
    default: return false;
    }
}

template <class CharT>
class BlockTokenizer {
public:
    BlockTokenizer(std::vector<BasicNcToken<CharT>>& tokens, View<CharT> block, NcTokenOptions options)
        : tokens_(tokens), block_(block), options_(options)
    {
    }

    void Run()
    {
        const std::size_t size = block_.size();
        std::size_t p = 0;
        while (p < size) {
            const CharT c = block_[p];
            switch (ClassifyNcChar(c)) {
            case NcCharClass::Blank:
            case NcCharClass::LineSpace: p = Blank(p); break;
            case NcCharClass::Opener: p = Delimited(p, c); break;
            case NcCharClass::Slash:
                p = options_.block_delete ? ToEnd(p, nc_kind::kBlockDelete) : OtherRun(p);
                break;
            case NcCharClass::Semicolon: p = ToEnd(p, nc_kind::kComment); break;
            case NcCharClass::Address: p = Word(p); break;
            case NcCharClass::Other: p = OtherRun(p); break;
            }
        }
        for (auto& token : tokens_) {
            if ((token.kind == nc_kind::kWord || token.kind == nc_kind::kOther) && IsNcKeyword(token.text)) {
                token.kind = nc_kind::kKeyword;
            }
        }
    }

private:
    void Append(std::uint32_t kind, std::size_t start, std::size_t end, View<CharT> inner)
    {
        tokens_.push_back(BasicNcToken<CharT>{kind, start, block_.substr(start, end - start), inner});
    }

    // The last token, when it has `kind` and ends exactly at `p`, so that a
    // character at `p` may join it; a skipped blank run breaks the chain.
    BasicNcToken<CharT>* Joinable(std::size_t p, std::uint32_t kind)
    {
        if (tokens_.empty()) return nullptr;
        BasicNcToken<CharT>& last = tokens_.back();
        if (last.kind != kind || last.offset + last.text.size() != p) return nullptr;
        return &last;
    }

    // A letter without a number joins an adjacent run of such letters.
    std::size_t LoneLetter(std::size_t p)
    {
        const std::uint32_t kind = nc_kind::kWord;
        if (BasicNcToken<CharT>* last = Joinable(p, kind)) {
            last->text = View<CharT>(last->text.data(), last->text.size() + 1);
            last->inner = last->text;
        } else {
            const View<CharT> one = block_.substr(p, 1);
            tokens_.push_back(BasicNcToken<CharT>{kind, p, one, one});
        }
        return p + 1;
    }

    std::size_t Blank(std::size_t p)
    {
        std::size_t end = p + 1;
        while (end < block_.size() && ClassifyNcChar(block_[end]) == NcCharClass::Blank) ++end;
        if (!options_.skip_blanks) Append(nc_kind::kBlank, p, end, block_.substr(p, 0));
        return end;
    }

    std::size_t Delimited(std::size_t p, CharT opener)
    {
        const std::size_t closer = block_.find(CloserOf(opener), p + 1);
        if (closer == View<CharT>::npos) {
            Append(nc_kind::kWord, p, block_.size(), block_.substr(p + 1));
            return block_.size();
        }
        const std::uint32_t kind = opener == CharT('<') ? nc_kind::kProgramName : static_cast<std::uint32_t>(opener);
        Append(kind, p, closer + 1, block_.substr(p + 1, closer - p - 1));
        return closer + 1;
    }

    std::size_t ToEnd(std::size_t p, std::uint32_t kind)
    {
        Append(kind, p, block_.size(), block_.substr(p + 1));
        return block_.size();
    }

    std::size_t Word(std::size_t p)
    {
        View<CharT> cursor = block_.substr(p);
        BasicNcToken<CharT> word = ScanNcWord(cursor);
        if (word.inner.empty()) return LoneLetter(p);
        word.offset = p;
        tokens_.push_back(word);
        return p + word.text.size();
    }

    // A run of other characters in one step: the common case of digits after a
    // "#" or a lower-case word costs one token, not one append per character.
    std::size_t OtherRun(std::size_t p)
    {
        std::size_t end = p + 1;
        while (end < block_.size() && IsOtherInRun(block_[end])) ++end;
        if (BasicNcToken<CharT>* last = Joinable(p, nc_kind::kOther)) {
            last->text = View<CharT>(last->text.data(), last->text.size() + (end - p));
            last->inner = last->text;
        } else {
            const View<CharT> run = block_.substr(p, end - p);
            tokens_.push_back(BasicNcToken<CharT>{nc_kind::kOther, p, run, run});
        }
        return end;
    }

    bool IsOtherInRun(CharT c) const
    {
        const NcCharClass cls = ClassifyNcChar(c);
        return cls == NcCharClass::Other || (cls == NcCharClass::Slash && !options_.block_delete);
    }

    std::vector<BasicNcToken<CharT>>& tokens_;
    View<CharT> block_;
    NcTokenOptions options_;
};

}  // namespace

template <class CharT>
BasicNcToken<CharT> ScanNcWord(std::basic_string_view<CharT>& cursor)
{
    BasicNcToken<CharT> word;
    if (cursor.empty()) return word;
    const CharT letter = cursor[0];
    const std::size_t size = cursor.size();
    std::size_t p = 1;
    while (p < size && IsNcSpace(cursor[p])) ++p;
    const std::size_t inner_start = p;
    if (p < size && (cursor[p] == CharT('+') || cursor[p] == CharT('-'))) ++p;
    bool seen_point = false;
    while (p < size) {
        const CharT c = cursor[p];
        if (IsNcDigit(c)) {
            ++p;
        } else if (c == CharT('.') && !seen_point) {
            seen_point = true;
            ++p;
        } else {
            break;
        }
    }
    word.kind = (letter == CharT(':') || letter == CharT('$')) ? nc_kind::kProgramName
                                                                : static_cast<std::uint32_t>(letter);
    if (p == inner_start) {
        // No number: the letter alone; the blanks after it are not part of a word.
        word.text = cursor.substr(0, 1);
        cursor.remove_prefix(1);
        return word;
    }
    word.text = cursor.substr(0, p);
    word.inner = cursor.substr(inner_start, p - inner_start);
    cursor.remove_prefix(p);
    return word;
}

template <class CharT>
void TokenizeNcBlock(std::vector<BasicNcToken<CharT>>& tokens,
                     std::type_identity_t<std::basic_string_view<CharT>> block, NcTokenOptions options)
{
    tokens.clear();
    BlockTokenizer<CharT>(tokens, block, options).Run();
}

template BasicNcToken<char> ScanNcWord<char>(std::string_view&);
template BasicNcToken<char16_t> ScanNcWord<char16_t>(std::u16string_view&);
template void TokenizeNcBlock<char>(std::vector<NcToken>&, std::string_view, NcTokenOptions);
template void TokenizeNcBlock<char16_t>(std::vector<BasicNcToken<char16_t>>&, std::u16string_view, NcTokenOptions);

// ---------------------------------------------------------------------------

void AppendRestyledComment(std::string& out, const NcToken& token, std::int32_t style)
{
    switch (style) {
    case -1: return;
    case 1:
        out.push_back('(');
        for (const char c : token.inner) {
            out.push_back(c == '(' ? '[' : c == ')' ? ']' : c);
        }
        out.push_back(')');
        return;
    case 2:
        out.push_back(';');
        out.append(token.inner);
        return;
    default: out.append(token.text); return;
    }
}

void AppendRestyledProgramName(std::string& out, const NcToken& token, std::int32_t style)
{
    switch (style) {
    case 1: out.push_back('O'); break;
    case 2: out.push_back(':'); break;
    case 3: out.push_back('$'); break;
    case 4:
        out.push_back('<');
        out.append(token.inner);
        out.push_back('>');
        return;
    default: out.append(token.text); return;
    }
    out.append(token.inner);
}

namespace {
NcToken ViewOf(const OwnedNcToken& token)
{
    return NcToken{token.kind, token.offset, token.text, token.inner};
}
}  // namespace

void RestyleComment(OwnedNcToken& token, std::int32_t style)
{
    if (token.kind != nc_kind::kComment) return;
    std::string text;
    AppendRestyledComment(text, ViewOf(token), style);
    token.text = std::move(text);
}

void RestyleProgramName(OwnedNcToken& token, std::int32_t style)
{
    if (token.kind != nc_kind::kProgramName) return;
    std::string text;
    AppendRestyledProgramName(text, ViewOf(token), style);
    token.text = std::move(text);
}

}  // namespace ovra
