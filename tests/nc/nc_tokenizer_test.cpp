/*
 * Pins down how a block of text is split into tokens, and how copied tokens are restyled. Table
 * cases name the expected tokens as one string, built by Tokenized and Describe. Blocks from
 * RandomBlock have no listed answer, so they are checked for properties instead: the token texts
 * join up to the block again, and bytes and UTF-16 units split alike. Tokens are views into the
 * caller's block, which has to stay alive and unchanged while they are read; OwnedNcToken holds
 * copies that outlive it.
 */
#include "nc/nc_tokenizer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace ovra {
namespace {

// A token written as "K{text}", or "K{text|inner}" when inner differs from text
// (a blank run has an empty inner: " { |}").
std::string Describe(const std::vector<NcToken>& tokens)
{
    std::string out;
    for (const NcToken& token : tokens) {
        if (!out.empty()) out += ' ';
        out += static_cast<char>(token.kind);
        out += '{';
        out += token.text;
        if (token.inner != token.text) {
            out += '|';
            out += token.inner;
        }
        out += '}';
    }
    return out;
}

// With default options blank runs come back as tokens and a leading '/' is an ordinary character.
// The description is built while the views into block are still good.
std::string Tokenized(std::string_view block, NcTokenOptions options = {})
{
    std::vector<NcToken> tokens;
    TokenizeNcBlock(tokens, block, options);
    return Describe(tokens);
}

struct TokenCase {
    const char* block;
    const char* expected;
    NcTokenOptions options = {};
};

constexpr NcTokenOptions kSkip{.skip_blanks = true, .block_delete = false};
constexpr NcTokenOptions kBlockDelete{.skip_blanks = false, .block_delete = true};

// A number takes one sign and one point, so "X1.2.3" ends at the second point and the rest becomes
// '?'. A comment closes at the first ')', whatever was opened inside. A keyword has to be the
// whole run of capitals: "DPRNTX" is plain letters, and in "WAIT1" the T is claimed by its digit,
// leaving "WAI".
const TokenCase kTokenCases[] = {
    {"", ""},
    {"N10G01X-1.5Y2(CUT)", "N{N10|10} G{G01|01} X{X-1.5|-1.5} Y{Y2|2} ({(CUT)|CUT}"},
    {"G 01", "G{G 01|01}"},
    {"G\t\v\r\n01", "G{G\t\v\r\n01|01}"},  // a word skips every kind of white space
    {"X-", "X{X-|-}"},
    {"X+", "X{X+|+}"},
    {"X.", "X{X.|.}"},
    {"X1.2.3", "X{X1.2|1.2} ?{.3}"},
    {"X--1", "X{X-|-} ?{-1}"},
    // a sign and a leading point each start the number on their own path
    {"X+.5.6", "X{X+.5|+.5} ?{.6}"},
    {"X-7.", "X{X-7.|-7.}"},
    {"X.5.6", "X{X.5|.5} ?{.6}"},
    {"X..", "X{X.|.} ?{.}"},
    {"X-.", "X{X-.|-.}"},
    {"(A(B)C)", "({(A(B)|A(B} !{C} ?{)}"},
    {"(NO CLOSE", "!{(NO CLOSE|NO CLOSE}"},
    {"(", "!{(|}"},
    {"X1[", "X{X1|1} !{[|}"},
    {"<PART7>", "O{<PART7>|PART7}"},
    {"<>", "O{<>|}"},
    {"<A", "!{<A|A}"},
    {"O1000", "O{O1000|1000}"},
    {":1000", "O{:1000|1000}"},
    {"$1000", "O{$1000|1000}"},
    {"'QUOTE'X1", "'{'QUOTE'|QUOTE} X{X1|1}"},
    {"'ONLY", "!{'ONLY|ONLY}"},
    {"DPRNT[X#5]", "*{DPRNT} [{[X#5]|X#5}"},
    {"dprnt", "?{dprnt}"},
    {"WAIT1", "!{WAI} T{T1|1}"},
    {"POPEN PCLOS WRITE SPRINT PUT WAIT", "*{POPEN}  { |} *{PCLOS}  { |} *{WRITE}  { |} *{SPRINT}  { |} *{PUT}  { |} *{WAIT}"},
    {"DPRNTX", "!{DPRNTX}"},
    {"DP RNT", "!{DP}  { |} !{RNT}"},
    {"DP RNT", "!{DP} !{RNT}", kSkip},
    {"  G1  ", "G{G1|1}", kSkip},
    {" \t\fX", " { \t\f|} !{X}"},
    {"\r\n", " {\r|}  {\n|}"},  // CR, LF and VT start a run but never continue one
    {"\n  X", " {\n  |} !{X}"},
    {"#100=1", "?{#100=1}"},
    {"12 34", "?{12}  { |} ?{34}"},
    {"12 34", "?{12} ?{34}", kSkip},
    {"/N20X5", "/{/N20X5|N20X5}", kBlockDelete},
    {"/N20X5", "?{/} N{N20|20} X{X5|5}"},
    {"1/2", "?{1/2}"},
    {"X1;MOVE (FAST)", "X{X1|1} ({;MOVE (FAST)|MOVE (FAST)}"},
    {";", "({;|}"},
    {"GX", "!{GX}"},
    {"G X1", "!{G}  { |} X{X1|1}"},
    {"G X1", "!{G} X{X1|1}", kSkip},
    {"\x80\xff" "Z", "?{\x80\xff} !{Z}"},
};

TEST(TokenizeNcBlock, SplitsBlocksAsDocumented)
{
    for (const TokenCase& c : kTokenCases) {
        EXPECT_EQ(Tokenized(c.block, c.options), c.expected)
            << "block «" << c.block << "» skip=" << c.options.skip_blanks << " delete=" << c.options.block_delete;
    }
}

TEST(TokenizeNcBlock, NulBytesAreOtherCharacters)
{
    // The length is given since a plain literal would end at the first NUL. The expected text
    // needs it too: 7 + 1 + 5 + 1 + 7 = 21.
    const std::string block("X1\0\0Y2", 6);
    EXPECT_EQ(Tokenized(block), std::string("X{X1|1} ?{\0\0} Y{Y2|2}", 21));
}

TEST(TokenizeNcBlock, OffsetsAndViewsPointIntoTheBlock)
{
    const std::string block = "G01X10.5Y-3";
    std::vector<NcToken> tokens;
    TokenizeNcBlock(tokens, block);
    ASSERT_EQ(tokens.size(), 3u);
    const std::uint64_t offsets[] = {0, 3, 8};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(tokens[i].offset, offsets[i]);
        // Compares addresses, not characters: a copy with the same text would fail.
        EXPECT_EQ(tokens[i].text.data(), block.data() + offsets[i]);
    }
    EXPECT_EQ(tokens[1].inner.data(), block.data() + 4);
}

TEST(TokenizeNcBlock, ReusesTheCallersListAndClearsIt)
{
    std::vector<NcToken> tokens;
    TokenizeNcBlock(tokens, std::string_view("G1 X2 Y3 Z4 (LONG COMMENT)"));
    // Clearing a vector keeps its storage, so a caller that passes the same list for line after
    // line avoids new allocations.
    const std::size_t capacity = tokens.capacity();
    TokenizeNcBlock(tokens, std::string_view(""));
    EXPECT_TRUE(tokens.empty());
    EXPECT_EQ(tokens.capacity(), capacity);
}

TEST(ScanNcWord, AdvancesTheCursorPastWhatItTook)
{
    // The cursor moves past the word, here "X -1.5". The second point can't belong to the number,
    // so ".6" stays for the next scan.
    std::string_view cursor = "X -1.5.6";
    const NcToken word = ScanNcWord(cursor);
    EXPECT_EQ(word.kind, static_cast<std::uint32_t>('X'));
    EXPECT_EQ(word.text, "X -1.5");
    EXPECT_EQ(word.inner, "-1.5");
    EXPECT_EQ(word.offset, 0u);
    EXPECT_EQ(cursor, ".6");

    // A blank is taken only when a number follows it. Q is none, so the blank stays in the cursor
    // and the text is just "$"; the kind is still that of a program name.
    std::string_view bare = "$ Q";
    const NcToken name = ScanNcWord(bare);
    EXPECT_EQ(name.kind, nc_kind::kProgramName);
    EXPECT_TRUE(name.inner.empty());
    EXPECT_EQ(name.text, "$");
    EXPECT_EQ(bare, " Q");
}

// Wide text follows the same rules; units above 0x7F are never white space
// nor letters, whatever the locale would say about them.
TEST(TokenizeNcBlock, WideTextFollowsTheSameRules)
{
    // Skipping blanks makes the count telling: if U+3000 passed for white space it would vanish
    // and leave five tokens, and if U+00A0 did, -1 would become the number of X.
    const std::u16string block = u"G01\u3000X\u00A0-1(\u00E9)\u0100";
    std::vector<BasicNcToken<char16_t>> tokens;
    TokenizeNcBlock(tokens, block, kSkip);
    ASSERT_EQ(tokens.size(), 6u);
    EXPECT_EQ(tokens[0].inner, u"01");
    EXPECT_EQ(tokens[1].kind, nc_kind::kOther);
    EXPECT_EQ(tokens[1].text, u"\u3000");
    EXPECT_EQ(tokens[2].kind, nc_kind::kWord);  // X then a no-break space: no number
    EXPECT_EQ(tokens[3].kind, nc_kind::kOther);
    EXPECT_EQ(tokens[3].text, u"\u00A0-1");
    EXPECT_EQ(tokens[4].kind, nc_kind::kComment);
    EXPECT_EQ(tokens[4].text, u"(\u00E9)");
    EXPECT_EQ(tokens[5].text, u"\u0100");

    TokenizeNcBlock(tokens, std::u16string_view(u"DPRNT\u0100"), kSkip);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].kind, nc_kind::kKeyword);
}

TEST(NcCharacters, ClassifierIsTheSameForBytesAndUtf16Units)
{
    for (char16_t unit = 0; unit < 0x200; ++unit) {
        // Above 0xFF the cast would drop high bits: 0x120 would become 0x20, a space. The wide
        // classifier is asked about 0x120 too, and has to say no.
        const bool narrow_space = unit < 0x100 && IsNcSpace(static_cast<char>(unit));
        const bool wide_space = IsNcSpace(unit);
        if (unit < 0x100) {
            EXPECT_EQ(narrow_space, wide_space) << int(unit);
        }
        const bool expected = unit == ' ' || unit == '\t' || unit == '\n' || unit == '\v' || unit == '\f' || unit == '\r';
        EXPECT_EQ(wide_space, expected) << int(unit);
    }
    EXPECT_EQ(NcToUpper('a'), 'A');
    EXPECT_EQ(NcToUpper('z'), 'Z');
    // '{' comes right after 'z', so this catches a range one too long. Below, 0xE9 stays as it is
    // although Latin-1 has a capital for it.
    EXPECT_EQ(NcToUpper('{'), '{');
    EXPECT_EQ(NcToUpper(static_cast<char>(0xE9)), static_cast<char>(0xE9));
    EXPECT_EQ(NcToUpper(u'\u00E9'), u'\u00E9');
}

// Generated blocks: with blank runs kept, the token texts rebuild the block
// byte for byte and every token starts where the one before ended.
std::string RandomBlock(std::mt19937& random)
{
    // Whole keywords are listed because the single letters here cannot spell one. The NUL needs
    // its length, or the view would be empty.
    static const std::string_view pieces[] = {
        "G", "X", "Y", "Z", "N", "O", "$", ":", "-", "+", ".", "1", "25", "0.5", " ", "\t", "\f", "\r", "\n",
        "\v", "(", ")", "[", "]", "'", "<", ">", ";", "/", "#", "=", "a", "%", "DPRNT", "WAIT", "PUT", "\x80",
        "\xff", std::string_view("\0", 1),
    };
    // The upper bound is inclusive, hence the - 1. The standard fixes the generator's numbers but
    // not how a distribution maps them, so one seed may give other blocks with another standard
    // library.
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(0, 24);
    std::string block;
    for (int i = length(random); i > 0; --i) block += pieces[pick(random)];
    return block;
}

TEST(TokenizeNcBlock, TokenTextsRebuildTheBlock)
{
    std::vector<std::string> corpus = {
        "N10G01X-1.5Y2(CUT)", "%", "O1000 (MAIN PROGRAM)", "G90 G54 G00 X0 Y0 S12000 M03",
        "#101=[#100+1.5]*2", "DPRNT[X#5[44]Y#6[44]]", "/M01", "G1 Z-2.5 F200. ;PLUNGE", "(UNCLOSED [ ' <",
        "N1 T0101 (TURN) G96 S200 M04", "IF [#1 GT 10] GOTO 20", "  \t  ", "<PROG.NC>M30",
    };
    std::mt19937 random(20261217);
    for (int i = 0; i < 2000; ++i) corpus.push_back(RandomBlock(random));

    std::vector<NcToken> tokens;
    // kSkip is left out: dropped blanks would leave holes in the rebuilt text.
    for (const NcTokenOptions options : {NcTokenOptions{}, kBlockDelete}) {
        for (const std::string& block : corpus) {
            TokenizeNcBlock(tokens, block, options);
            std::string rebuilt;
            for (const NcToken& token : tokens) {
                // The size so far is where the previous token ended, so an offset that differs
                // means a gap or an overlap.
                ASSERT_EQ(token.offset, rebuilt.size()) << "«" << block << "»";
                ASSERT_EQ(token.text.data(), block.data() + token.offset);
                // An inner part has to lie within its text even when it is empty.
                ASSERT_GE(token.inner.data(), token.text.data());
                ASSERT_LE(token.inner.data() + token.inner.size(), token.text.data() + token.text.size());
                rebuilt += token.text;
            }
            // Catches a tail left out, which the checks inside the loop can't notice.
            EXPECT_EQ(rebuilt, block);
        }
    }
}

// The narrow and the UTF-16 instantiation share one scanner but not one
// character table: generated blocks, widened byte for unit, must split alike.
TEST(TokenizeNcBlock, NarrowAndWideSplitGeneratedBlocksAlike)
{
    std::mt19937 random(1217);
    std::vector<NcToken> narrow;
    std::vector<BasicNcToken<char16_t>> wide;
    for (int i = 0; i < 2000; ++i) {
        const std::string block = RandomBlock(random);
        std::u16string widened;
        // Going through unsigned char turns 0x80 into 0x0080; a signed char would be extended to
        // 0xFF80.
        for (const char c : block) widened.push_back(static_cast<unsigned char>(c));
        for (const NcTokenOptions options : {NcTokenOptions{}, kSkip, kBlockDelete}) {
            TokenizeNcBlock(narrow, block, options);
            TokenizeNcBlock(wide, widened, options);
            ASSERT_EQ(narrow.size(), wide.size()) << "«" << block << "»";
            for (std::size_t k = 0; k < narrow.size(); ++k) {
                EXPECT_EQ(narrow[k].kind, wide[k].kind) << "«" << block << "» token " << k;
                EXPECT_EQ(narrow[k].offset, wide[k].offset) << "«" << block << "» token " << k;
                EXPECT_EQ(narrow[k].text.size(), wide[k].text.size()) << "«" << block << "» token " << k;
                EXPECT_EQ(narrow[k].inner.data() - narrow[k].text.data(), wide[k].inner.data() - wide[k].text.data());
                EXPECT_EQ(narrow[k].inner.size(), wide[k].inner.size()) << "«" << block << "» token " << k;
            }
        }
    }
}

TEST(TokenizeNcBlock, LongLinesAreOneToken)
{
    const std::string comment = "(" + std::string(1 << 20, 'A') + ")";
    std::vector<NcToken> tokens;
    TokenizeNcBlock(tokens, comment);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].inner.size(), std::size_t{1} << 20);

    const std::string word = "X" + std::string(1 << 20, '7');
    TokenizeNcBlock(tokens, word);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].inner.size(), word.size() - 1);
}

TEST(RestyleToken, RewritesCommentsAndProgramNamesOnly)
{
    struct Case {
        std::uint32_t kind;
        const char* text;
        const char* inner;
        std::int32_t style;
        const char* expected;
    };
    // For a comment, style 1 writes round brackets and turns those inside into square ones, so
    // "A(B" becomes "(A[B)"; 2 writes a leading ';', -1 empties it, and 0 or 7 changes nothing.
    // For a program name, 2, 3 and 4 give ':', '$' and angle brackets, while -1 leaves it alone.
    // The '!' row shows that an unclosed comment keeps its text.
    const Case cases[] = {
        {'(', "(A(B)", "A(B", 1, "(A[B)"},
        {'(', ";MOVE (FAST)", "MOVE (FAST)", 1, "(MOVE [FAST])"},
        {'(', "(CUT)", "CUT", 2, ";CUT"},
        {'(', "(CUT)", "CUT", -1, ""},
        {'(', "(CUT)", "CUT", 0, "(CUT)"},
        {'(', "(CUT)", "CUT", 7, "(CUT)"},
        {'O', "O1234", "1234", 1, "O1234"},
        {'O', "O1234", "1234", 2, ":1234"},
        {'O', "<PART7>", "PART7", 3, "$PART7"},
        {'O', "$1234", "1234", 4, "<1234>"},
        {'O', "O1234", "1234", 0, "O1234"},
        {'O', "O1234", "1234", -1, "O1234"},
        {'X', "X1", "1", 1, "X1"},
        {'!', "(OPEN", "OPEN", 1, "(OPEN"},
    };
    for (const Case& c : cases) {
        OwnedNcToken token;
        token.kind = c.kind;
        token.text = c.text;
        token.inner = c.inner;
        // Both run on each token with the same style, so each also has to leave the other's kind
        // untouched.
        RestyleComment(token, c.style);
        RestyleProgramName(token, c.style);
        EXPECT_EQ(token.text, c.expected) << c.text << " style " << c.style;
    }
}

TEST(OwnedNcToken, CopiesTheTokenAndDefaultsToAnEmptyWord)
{
    const OwnedNcToken empty;
    EXPECT_EQ(empty.kind, nc_kind::kWord);
    EXPECT_EQ(empty.offset, 0u);
    EXPECT_TRUE(empty.text.empty() && empty.inner.empty());

    std::vector<NcToken> tokens;
    std::string block = "G1 (HI)";
    TokenizeNcBlock(tokens, block);
    const OwnedNcToken owned(tokens.back());
    // Overwrites the characters that the token list views, so the checks below pass only if owned
    // has its own copies.
    block.assign("xxxxxxx");
    EXPECT_EQ(owned.kind, nc_kind::kComment);
    EXPECT_EQ(owned.offset, 3u);
    EXPECT_EQ(owned.text, "(HI)");
    EXPECT_EQ(owned.inner, "HI");
}

}  // namespace
}  // namespace ovra
