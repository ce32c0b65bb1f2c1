#include "nc/nc_tokenizer.h"

#include "nc/find_unit.h"

#include <array>
#include <type_traits>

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

// The closing character of a comment or bracket: memchr for bytes, the same
// eight units a step for UTF-16.
template <class CharT>
std::size_t Find(View<CharT> text, CharT c, std::size_t from)
{
    if constexpr (sizeof(CharT) == 1)
        return text.find(c, from);
    else
        return FindUnit(text, c, from);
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

// What the scans of words and blank runs ask of a character, one load each.
namespace scan_flag {
inline constexpr std::uint8_t kSpace = 1;        // any white space
inline constexpr std::uint8_t kBlank = 2;        // space, tab, form feed
inline constexpr std::uint8_t kSign = 4;         // "+", "-"
}  // namespace scan_flag

// 256 entries, so a byte indexes it directly; units from 0x80 up have no flag.
constexpr std::array<std::uint8_t, 256> MakeScanFlags()
{
    std::array<std::uint8_t, 256> flags{};
    flags['+'] = flags['-'] = scan_flag::kSign;
    for (const char c : {' ', '\t', '\f'}) flags[static_cast<unsigned char>(c)] = scan_flag::kSpace | scan_flag::kBlank;
    for (const char c : {'\n', '\v', '\r'}) flags[static_cast<unsigned char>(c)] = scan_flag::kSpace;
    return flags;
}
inline constexpr std::array<std::uint8_t, 256> kScanFlags = MakeScanFlags();

template <class CharT>
inline std::uint8_t ScanFlags(CharT c)
{
    const auto unit = static_cast<std::make_unsigned_t<CharT>>(c);
    if constexpr (sizeof(CharT) == 1) {
        return kScanFlags[unit];
    } else {
        return kScanFlags[unit < 256 ? unit : 255];   // from 0x80 up no entry has a flag
    }
}

template <class CharT>
inline bool HasScanFlag(CharT c, std::uint8_t flag)
{
    return (ScanFlags(c) & flag) != 0;
}

// Finds where address words and blank runs end.
template <class CharT>
struct WordScanner {
    const CharT* s;
    std::size_t size;

    // Where an address word that starts at `p` ends: past the letter, any
    // white space, one sign, then digits with at most one point.
    // `inner_start` receives the start of the number; the word has no number
    // when the result equals it.
    std::size_t WordEnd(std::size_t p, std::size_t& inner_start) const
    {
        ++p;
        if (p == size) {
            inner_start = p;
            return p;
        }
        // The character after the letter is looked at once: nearly always it
        // starts the number, and white space there is the exception.
        std::uint8_t flags = ScanFlags(s[p]);
        if (flags & scan_flag::kSpace) [[unlikely]] {
            do ++p;
            while (p < size && HasScanFlag(s[p], scan_flag::kSpace));
            if (p == size) {
                inner_start = p;
                return p;
            }
            flags = ScanFlags(s[p]);
        }
        inner_start = p;
        // The sign is added in, not branched on: the digit loop then runs as
        // often whether or not a number is signed, which keeps its exit
        // predictable across the words of a block.
        p += (flags & scan_flag::kSign) != 0;
        p = DigitsEnd(p);
        return p < size && s[p] == CharT('.') ? DigitsEnd(p + 1) : p;
    }

    std::size_t DigitsEnd(std::size_t p) const
    {
        while (p < size && IsNcDigit(s[p])) ++p;
        return p;
    }

    // The end of the blank run that starts at `p` (any white space there,
    // then spaces, tabs and form feeds).
    std::size_t BlankEnd(std::size_t p) const { return SkipBlanks(p + 1); }

    std::size_t SkipBlanks(std::size_t p) const
    {
        while (p < size && HasScanFlag(s[p], scan_flag::kBlank)) ++p;
        return p;
    }
};

template <class CharT>
inline std::uint32_t WordKind(CharT letter)
{
    return (letter == CharT(':') || letter == CharT('$')) ? nc_kind::kProgramName : static_cast<std::uint32_t>(letter);
}

// One pass, left to right. Runs are scanned whole rather than grown a
// character at a time: a run of other characters always ends at a character
// that starts some other token, and a run of letters without numbers ends at
// the first letter that has one, so neither kind of run ever needs joining to
// the token before it.
template <class CharT>
[[gnu::always_inline]] inline void Tokenize(std::vector<BasicNcToken<CharT>>& tokens, View<CharT> block, NcTokenOptions options)
{
    const CharT* const s = block.data();
    const std::size_t size = block.size();
    const WordScanner<CharT> scanner{s, size};
    const auto view = [s](std::size_t from, std::size_t to) { return View<CharT>(s + from, to - from); };
    const auto append = [&](std::uint32_t kind, std::size_t from, std::size_t to, View<CharT> inner) {
        tokens.push_back(BasicNcToken<CharT>{kind, from, view(from, to), inner});
    };
    // A blank run from `p`; returns its end. Most blocks put one space between
    // words, so the run is handled where a token ends instead of going round
    // the dispatch again.
    const auto blank_run = [&](std::size_t p) {
        const std::size_t end = scanner.BlankEnd(p);
        if (!options.skip_blanks) append(nc_kind::kBlank, p, end, view(p, p));
        return end;
    };
    std::size_t p = 0;
    while (p < size) {
        const CharT c = s[p];
        const NcCharClass cls = ClassifyNcChar(c);
        if (cls == NcCharClass::Address) [[likely]] {
            std::size_t inner_start = 0;
            std::size_t end = scanner.WordEnd(p, inner_start);
            if (end != inner_start) [[likely]] {
                append(WordKind(c), p, end, view(inner_start, end));
            } else {
                // Letters without numbers form one word token. Only such a run
                // can spell a keyword: other-runs hold no upper-case letters and
                // an unclosed opener's word starts with the opener.
                end = p + 1;
                while (end < size && ClassifyNcChar(s[end]) == NcCharClass::Address) {
                    std::size_t next_inner = 0;
                    if (scanner.WordEnd(end, next_inner) != next_inner) break;
                    ++end;
                }
                const View<CharT> run = view(p, end);
                append(IsNcKeyword(run) ? nc_kind::kKeyword : nc_kind::kWord, p, end, run);
            }
            p = end;
            const std::size_t blank_end = scanner.SkipBlanks(p);
            if (!options.skip_blanks && blank_end != p) append(nc_kind::kBlank, p, blank_end, view(p, p));
            p = blank_end;
            continue;
        }
        switch (cls) {
        case NcCharClass::Address: break;  // handled above
        case NcCharClass::Blank:
        case NcCharClass::LineSpace: p = blank_run(p); break;
        case NcCharClass::Opener: {
            const std::size_t closer = Find(block, CloserOf(c), p + 1);
            if (closer == View<CharT>::npos) {
                append(nc_kind::kWord, p, size, view(p + 1, size));
                p = size;
            } else {
                const std::uint32_t kind = c == CharT('<') ? nc_kind::kProgramName : static_cast<std::uint32_t>(c);
                append(kind, p, closer + 1, view(p + 1, closer));
                p = closer + 1;
            }
            break;
        }
        case NcCharClass::Semicolon:
            append(nc_kind::kComment, p, size, view(p + 1, size));
            p = size;
            break;
        case NcCharClass::Slash:
            if (options.block_delete) {
                append(nc_kind::kBlockDelete, p, size, view(p + 1, size));
                p = size;
                break;
            }
            [[fallthrough]];
        case NcCharClass::Other: {
            std::size_t end = p + 1;
            for (; end < size; ++end) {
                const NcCharClass next = ClassifyNcChar(s[end]);
                if (next != NcCharClass::Other && (next != NcCharClass::Slash || options.block_delete)) break;
            }
            append(nc_kind::kOther, p, end, view(p, end));
            p = end;
            break;
        }
        }
    }
}

}  // namespace

template <class CharT>
BasicNcToken<CharT> ScanNcWord(std::basic_string_view<CharT>& cursor)
{
    BasicNcToken<CharT> word;
    if (cursor.empty()) return word;
    word.kind = WordKind(cursor[0]);
    std::size_t inner_start = 0;
    const std::size_t end = WordScanner<CharT>{cursor.data(), cursor.size()}.WordEnd(0, inner_start);
    if (end == inner_start) {
        // No number: the letter alone; the blanks after it are not part of a word.
        word.text = cursor.substr(0, 1);
        cursor.remove_prefix(1);
        return word;
    }
    word.text = cursor.substr(0, end);
    word.inner = cursor.substr(inner_start, end - inner_start);
    cursor.remove_prefix(end);
    return word;
}

template <class CharT>
void TokenizeNcBlock(std::vector<BasicNcToken<CharT>>& tokens,
                     std::type_identity_t<std::basic_string_view<CharT>> block, NcTokenOptions options)
{
    tokens.clear();
    Tokenize(tokens, block, options);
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
