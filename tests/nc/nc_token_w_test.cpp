/*
 * Checks the UTF-16 side of tokenizing: a line is split into tokens, a stored line's tokens become
 * colour runs, and a token's inner text becomes a number. Splitting cases compare one string built
 * by Describe with a spelled-out answer, so a wrong kind, offset or text shows in a single
 * failure. The number tests fill tokens by hand instead of running the tokenizer; a table covers
 * odd texts, and generated values are checked against std::from_chars.
 */
#include "nc/nc_token_w.h"
#include "nc/text_line.h"

#include "tests/nc/document_test_support.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>

namespace ovra {
namespace {

using test::Narrow;
using test::Wide;

// "K@offset{text|inner}", inner left out when it equals text.
std::string Describe(const std::vector<NcTokenW>& tokens)
{
    std::string out;
    for (const NcTokenW& token : tokens) {
        if (!out.empty())
            out += ' ';
        out += static_cast<char>(token.kind);
        out += '@' + std::to_string(token.offset) + '{' + Narrow(token.text);
        if (token.inner != token.text)
            out += '|' + Narrow(token.inner);
        out += '}';
    }
    return out;
}

TEST(TokenizeNcBlockW, SplitsEditorLinesWithoutWhiteSpaceTokens)
{
    // Blanks between tokens show up just as a jump in the offsets: "G01 (OPEN" gives 0 and 4.
    // block_skip decides what a leading '/' is: with it "/N10G01" is one '/' token whose inner
    // part is "N10G01"; without it the slash is a '?' token, and N10 and G01 follow at 1 and 4.
    const struct { const char* line; bool block_skip; const char* tokens; } cases[] = {
        {"G01X10.5Y-3", false, "G@0{G01|01} X@3{X10.5|10.5} Y@8{Y-3|-3}"},
        {"X 10", false, "X@0{X 10|10}"},
        {"(MSG, A) T1", false, "(@0{(MSG, A)|MSG, A} T@9{T1|1}"},
        {"G01 (OPEN", false, "G@0{G01|01} !@4{(OPEN|OPEN}"},
        {";COMMENT", false, "(@0{;COMMENT|COMMENT}"},
        {"/N10G01", true, "/@0{/N10G01|N10G01}"},
        {"/N10G01", false, "?@0{/} N@1{N10|10} G@4{G01|01}"},
        {"#100=5", false, "?@0{#100=5}"},
        {"G#100", false, "!@0{G} ?@1{#100}"},
        {"DPRNT[X#5]", false, "*@0{DPRNT} [@5{[X#5]|X#5}"},
        {"Dprnt", false, "!@0{D} ?@1{prnt}"},
        {"X1.2.3", false, "X@0{X1.2|1.2} ?@4{.3}"},
        {"GX Y", false, "!@0{GX} !@3{Y}"},                 // a blank ends a run of lone letters
        {"  N5\tM30  ", false, "N@2{N5|5} M@5{M30|30}"},
        {"<PART1> O100 :2", false, "O@0{<PART1>|PART1} O@8{O100|100} O@13{:2|2}"},
        {"'A B' g01", false, "'@0{'A B'|A B} ?@6{g01}"},
    };
    std::vector<NcTokenW> tokens{NcTokenW{}};   // reused lists start over
    for (const auto& c : cases) {
        const std::u16string line = Wide(c.line);
        TokenizeNcBlockW(tokens, line, c.block_skip);
        EXPECT_EQ(Describe(tokens), c.tokens) << c.line;
    }
    EXPECT_EQ(Narrow(ScanNcWordW(u"X-2.5Y").inner), "-2.5");
    // The 1 belongs to Y, so X is left with no number even though a blank may stand between a
    // letter and its digits.
    EXPECT_TRUE(ScanNcWordW(u"X Y1").inner.empty());
}

// A line stored as Latin-1 is coloured from its bytes, a wide one from its
// units: both must give the same runs.
TEST(TextLine, ColourRunsFollowTheTokenKinds)
{
    const std::string_view text = "N10 G01 X1 Y2 Z3 F100 S5 T1 M3 I1 J2 K3 A5 (C) [B] 'Q' GX #1 (OPEN\xe9";
    // Wide converts char by char, which would turn 0xE9 into 0xFFE9 where char is signed, so the
    // last unit is added by hand.
    const std::u16string wide = Wide(text.substr(0, text.size() - 1)) + u"\u00e9";
    for (const TextLine& line : {TextLine{LineText(text), 0}, TextLine{LineText(std::u16string_view(wide)), 0}}) {
        const std::string width = line.text.IsWide() ? "UTF-16" : "Latin-1";
        EditorColors colors;
        std::vector<ColorRun> runs{ColorRun{}};
        line.GetColorRuns(runs, colors, false);
        // A token without a colour leaves a gap: K3 ends at 39 and the next run starts at 43, past
        // A5. I, J and K share the colours of X, Y and Z. The unclosed comment gets Rest, not
        // Comment, and its 6 units include the final accented letter.
        const struct { std::size_t start, length; ColorRef colour; } expected[] = {
            {0, 3, colors.BlockNumber}, {4, 3, colors.GCode}, {8, 2, colors.XI}, {11, 2, colors.YJ},
            {14, 2, colors.ZK}, {17, 4, colors.FCode}, {22, 2, colors.SCode}, {25, 2, colors.TCode},
            {28, 2, colors.MCode}, {31, 2, colors.XI}, {34, 2, colors.YJ}, {37, 2, colors.ZK},
            // A5 has no colour of its own
            {43, 3, colors.Comment}, {47, 3, colors.Comment}, {51, 3, colors.Comment},
            {55, 2, colors.Rest},   // #1 has none
            {61, 6, colors.Rest},
        };
        ASSERT_EQ(runs.size(), std::size(expected)) << width;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].start, expected[i].start) << width << ' ' << i;
            EXPECT_EQ(runs[i].length, expected[i].length) << width << ' ' << i;
            EXPECT_EQ(runs[i].colour, expected[i].colour) << width << ' ' << i;
        }

        // The list still holds the runs found above, so finding it empty shows that switched-off
        // colours also clear it.
        colors.ColorsOn = 0;
        line.GetColorRuns(runs, colors, false);
        EXPECT_TRUE(runs.empty()) << width;
    }

    const EditorColors colors;
    std::vector<ColorRun> runs;
    const TextLine skipped{LineText(std::string_view("/N10 G01")), 0};
    // With the last argument set, the leading '/' turns the whole line into one comment-coloured
    // run of 8 units.
    skipped.GetColorRuns(runs, colors, true);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].colour, colors.Comment);
    EXPECT_EQ(runs[0].length, 8u);
}

TEST(EditorColors, DefaultsAreTheEditorsStartingColours)
{
    const EditorColors colors;
    // Paired by index with the values below, so both lists must keep one order; a failure prints
    // the index, such as 7 for GCode.
    const ColorRef in_order[] = {colors.LeftMargin, colors.Background, colors.Bookmark, colors.Foreground,
                                 colors.MarginText, colors.FCode, colors.SCode, colors.GCode, colors.MCode,
                                 colors.BlockNumber, colors.TCode, colors.XI, colors.YJ, colors.ZK,
                                 colors.Comment, colors.Rest};
    const ColorRef defaults[] = {0xC0C0C0, 0xFFFFFF, 0xFFFF00, 0, 0, 0x808040, 0xFF8040, 0xA00000, 0x0000FF,
                                 0x008000, 0xFF0080, 0x400080, 0x000040, 0xA00000, 0x008000, 0x0000A0};
    for (std::size_t i = 0; i < std::size(defaults); ++i)
        EXPECT_EQ(in_order[i], defaults[i]) << i;
    EXPECT_EQ(colors.ColorsOn, 1);
    // Sixteen colours and the switch, nothing else: the settings files rely on the layout.
    EXPECT_EQ(sizeof(EditorColors), 17 * 4u);
}

TEST(ParseToken, ValuesAreReadLikeTheCLibraryReadsThem)
{
    struct Case {
        const char* inner;
        std::optional<std::int32_t> as_int;
        std::optional<std::int64_t> as_int64;
        std::optional<double> as_double;
    };
    // An integer ends at the first character that is not a digit, so "1e3" is 1 as an integer but
    // 1000 as a double, and ".5" has no integer at all. Out of range gives no value instead of a
    // clamped one: 2147483648 is empty in 32 bits but kept in 64.
    const Case cases[] = {
        {"-12.5", -12, -12, -12.5},
        {".5", std::nullopt, std::nullopt, 0.5},
        {"-", std::nullopt, std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"+7", 7, 7, 7.0},
        {"++7", 7, 7, 7.0},                                     // one '+' skipped, one taken as the sign
        {"+-7", -7, -7, -7.0},
        {"++-7", std::nullopt, std::nullopt, std::nullopt},
        {"0012", 12, 12, 12.0},
        {"2147483647", 2147483647, 2147483647, 2147483647.0},
        {"2147483648", std::nullopt, 2147483648LL, 2147483648.0},
        {"-2147483648", -2147483647 - 1, -2147483648LL, -2147483648.0},
        {"99999999999999999999", std::nullopt, std::nullopt, 1e20},
        {"1e3", 1, 1, 1000.0},
        {"1e999", 1, 1, std::nullopt},
        {"12abc", 12, 12, 12.0},
    };
    for (const Case& c : cases) {
        const std::u16string inner = Wide(c.inner);
        NcTokenW token;
        token.inner = inner;
        EXPECT_EQ(ParseTokenInt(token), c.as_int) << c.inner;
        EXPECT_EQ(ParseTokenSignedInt(token), c.as_int64) << c.inner;
        EXPECT_EQ(ParseTokenDouble(token), c.as_double) << c.inner;
        const std::optional<float> as_float = ParseTokenFloat(token);
        // A float has a narrower range than a double, hence the extra bound just under its maximum
        // of about 3.4e38. The has_value test comes first so that an empty as_double isn't
        // dereferenced.
        ASSERT_EQ(as_float.has_value(), c.as_double.has_value() && std::abs(*c.as_double) < 3e38) << c.inner;
        if (as_float) {
            EXPECT_FLOAT_EQ(*as_float, static_cast<float>(*c.as_double)) << c.inner;
        }
    }
}

// Address-word values (a sign, digits and a point) take a shorter road than
// other texts; it must give what the C library gives, digit for digit.
TEST(ParseToken, WordValuesMatchTheGeneralConversion)
{
    std::mt19937 random(3);
    // A count of 0 gives no digits, so texts such as "-", "." and the empty one can turn up too.
    auto digits = [&](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += static_cast<char>('0' + random() % 10);
        return text;
    };
    for (int i = 0; i < 20000; ++i) {
        const unsigned sign = random() % 3;
        std::string text = sign == 0 ? "" : sign == 1 ? "-" : "+";
        // Up to 11 digits: enough to overflow 32 bits, whose largest value has 10, but not 64.
        text += digits(static_cast<int>(random() % 12));
        if (random() % 4 != 0)
            text += '.' + digits(static_cast<int>(random() % 12));
        const std::u16string inner = Wide(text);
        NcTokenW token;
        token.inner = inner;
        // std::from_chars takes a '-' but rejects a '+', so the plus is stepped over here.
        const char* first = text.data() + (sign == 2 ? 1 : 0);
        const char* last = text.data() + text.size();
        // The argument's type picks the conversion and its value is overwritten. Float is
        // converted directly, not by way of double, which could round differently in the last
        // digit. For integers the conversion stops at the point: "-12.75" gives -12.
        auto expected = [&](auto value) -> std::optional<decltype(value)> {
            const auto [end, error] = std::from_chars(first, last, value);
            if (error != std::errc() || end == first)
                return std::nullopt;
            return value;
        };
        EXPECT_EQ(ParseTokenFloat(token), expected(0.0F)) << text;
        EXPECT_EQ(ParseTokenDouble(token), expected(0.0)) << text;
        EXPECT_EQ(ParseTokenInt(token), expected(std::int32_t{0})) << text;
        EXPECT_EQ(ParseTokenSignedInt(token), expected(std::int64_t{0})) << text;
    }
}

}  // namespace
}  // namespace ovra
