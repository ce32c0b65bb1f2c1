#pragma once

// The NC block tokenizer: one block (line) of an NC program split into a flat
// list of tokens that view the caller's text. One template serves narrow
// (UTF-8 bytes, transfer code) and UTF-16 text (the editor); both are
// instantiated once in nc_tokenizer.cpp.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ovra {

// ---------------------------------------------------------------------------
// Character classes. Only ASCII carries meaning in NC text; every unit at or
// above 0x80 (a UTF-8 byte or a UTF-16 unit) is an "other" character, so the
// same table serves both character types and no locale is ever consulted.

enum class NcCharClass : std::uint8_t {
    Other,      // digits, lower case, signs, "#", "=", ")", ...
    Blank,      // space, tab, form feed: the characters a blank run continues over
    LineSpace,  // line feed, vertical tab, carriage return: white space that starts a run only
    Opener,     // "(", "[", apostrophe, "<"
    Slash,      // "/": block delete when enabled
    Semicolon,  // ";": comment to the end of the block
    Address,    // "A".."Z", "$", ":"
};

namespace nc_detail {
// 256 entries, so a byte indexes it directly; units from 0x80 up are Other.
constexpr std::array<NcCharClass, 256> MakeNcCharTable()
{
    std::array<NcCharClass, 256> table{};
    for (auto& entry : table) entry = NcCharClass::Other;
    table[' '] = table['\t'] = table['\f'] = NcCharClass::Blank;
    table['\n'] = table['\v'] = table['\r'] = NcCharClass::LineSpace;
    table['('] = table['['] = table['\''] = table['<'] = NcCharClass::Opener;
    table['/'] = NcCharClass::Slash;
    table[';'] = NcCharClass::Semicolon;
    for (char c = 'A'; c <= 'Z'; ++c) table[static_cast<unsigned char>(c)] = NcCharClass::Address;
    table['$'] = table[':'] = NcCharClass::Address;
    return table;
}
inline constexpr std::array<NcCharClass, 256> kNcCharTable = MakeNcCharTable();
}  // namespace nc_detail

template <class CharT>
constexpr NcCharClass ClassifyNcChar(CharT c)
{
    const auto unit = static_cast<std::make_unsigned_t<CharT>>(c);
    if constexpr (sizeof(CharT) == 1) {
        return nc_detail::kNcCharTable[unit];
    } else {
        return nc_detail::kNcCharTable[unit < 256 ? unit : 255];   // from 0x80 up every entry is Other
    }
}

// White space as the C library's "C" locale has it: space, tab, LF, VT, FF, CR.
template <class CharT>
constexpr bool IsNcSpace(CharT c)
{
    const NcCharClass cls = ClassifyNcChar(c);
    return cls == NcCharClass::Blank || cls == NcCharClass::LineSpace;
}

template <class CharT>
constexpr bool IsNcDigit(CharT c)
{
    return c >= CharT('0') && c <= CharT('9');
}

// Upper-casing of NC text touches ASCII a-z only; other units pass unchanged.
template <class CharT>
constexpr CharT NcToUpper(CharT c)
{
    return (c >= CharT('a') && c <= CharT('z')) ? static_cast<CharT>(c - CharT('a') + CharT('A')) : c;
}

// ---------------------------------------------------------------------------
// Tokens

// Token kinds are the character codes that name them.
namespace nc_kind {
inline constexpr std::uint32_t kBlank = ' ';
inline constexpr std::uint32_t kComment = '(';
inline constexpr std::uint32_t kBracket = '[';
inline constexpr std::uint32_t kQuoted = '\'';
inline constexpr std::uint32_t kProgramName = 'O';
inline constexpr std::uint32_t kBlockDelete = '/';
inline constexpr std::uint32_t kWord = '!';
inline constexpr std::uint32_t kKeyword = '*';
inline constexpr std::uint32_t kOther = '?';
}  // namespace nc_kind

// One token; a plain value that owns nothing. `text` and `inner` view the block
// that was tokenized and are valid only while that text lives unchanged.
template <class CharT>
struct BasicNcToken {
    std::uint32_t kind = nc_kind::kWord;    // a character code, see nc_kind and "A".."Z"
    std::uint64_t offset = 0;               // index of the token's first character in the block
    std::basic_string_view<CharT> text;     // the whole token
    std::basic_string_view<CharT> inner;    // the payload: a word's number, a comment's body, ...
};

using NcToken = BasicNcToken<char>;

// An owned copy of a narrow token, for callers that rewrite single tokens.
struct OwnedNcToken {
    std::uint32_t kind = nc_kind::kWord;
    std::uint64_t offset = 0;
    std::string text;
    std::string inner;

    OwnedNcToken() = default;
    explicit OwnedNcToken(const NcToken& token)
        : kind(token.kind), offset(token.offset), text(token.text), inner(token.inner)
    {
    }
};

struct NcTokenOptions {
    bool skip_blanks = false;   // blank runs give no token and separate words
    bool block_delete = false;  // "/" starts a block-delete token running to the end of the block
};

// Scans one address word at the cursor, which must be positioned on "A".."Z",
// "$" or ":". Returns the word with `offset` 0 and advances the cursor past it.
// An empty `inner` means the letter carries no number; the cursor then moves
// past the letter only.
template <class CharT>
BasicNcToken<CharT> ScanNcWord(std::basic_string_view<CharT>& cursor);

// Clears `tokens` (keeping its storage, so one list serves every line of a
// file) and appends the block's tokens in order. Never fails.
template <class CharT>
void TokenizeNcBlock(std::vector<BasicNcToken<CharT>>& tokens,
                     std::type_identity_t<std::basic_string_view<CharT>> block,
                     NcTokenOptions options = {});

extern template BasicNcToken<char> ScanNcWord<char>(std::string_view&);
extern template BasicNcToken<char16_t> ScanNcWord<char16_t>(std::u16string_view&);
extern template void TokenizeNcBlock<char>(std::vector<NcToken>&, std::string_view, NcTokenOptions);
extern template void TokenizeNcBlock<char16_t>(std::vector<BasicNcToken<char16_t>>&, std::u16string_view,
                                               NcTokenOptions);

// ---------------------------------------------------------------------------
// Restyling of single tokens (program transfer applies these to every line).

// Comment styles: -1 drop, 1 parentheses, 2 semicolon; any other value keeps it.
// Rewrites a "(" token; other kinds are left alone.
void RestyleComment(OwnedNcToken& token, std::int32_t style);

// Program-name styles: 1 "O", 2 ":", 3 "$", 4 "<name>"; any other value keeps it.
// Rewrites an "O" token; other kinds are left alone.
void RestyleProgramName(OwnedNcToken& token, std::int32_t style);

// Appends the restyled form of one token to `out` (no copy of the token needed).
void AppendRestyledComment(std::string& out, const NcToken& token, std::int32_t style);
void AppendRestyledProgramName(std::string& out, const NcToken& token, std::int32_t style);

}  // namespace ovra
