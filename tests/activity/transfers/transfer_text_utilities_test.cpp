#include "activity/transfers/file_name_escape.h"
#include "activity/transfers/transfer_text_utilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovra {
namespace {

TEST(FormatTickDuration, ClockTextUpToOneDay)
{
    struct Case {
        std::int64_t ticks;
        char separator;
        const char* expected;
    };
    const Case cases[] = {
        {37'230'000'000, ':', "01:02:03"},
        {37'230'000'000, '.', "01.02.03"},
        {864'000'000'000, ':', "24:00:00"},   // exactly one day still counts
        {864'010'000'000, ':', "--:--:--"},
        {864'010'000'000, '.', "--.--.--"},
        {0, ':', "00:00:00"},
        {9'999'999, ':', "00:00:00"},         // truncated, not rounded
        {-610'000'000, ':', "00:-1:-1"},      // negative parts keep their sign
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatTickDuration(c.ticks, c.separator), c.expected) << c.ticks;
}

TEST(SplitAtCommas, KeepsInnerEmptyPiecesDropsTrailingOne)
{
    using Pieces = std::vector<std::string_view>;
    EXPECT_EQ(SplitAtCommas("A,,B"), (Pieces{"A", "", "B"}));
    EXPECT_EQ(SplitAtCommas("A,B,"), (Pieces{"A", "B"}));
    EXPECT_EQ(SplitAtCommas(","), (Pieces{""}));
    EXPECT_EQ(SplitAtCommas(""), Pieces{});
    EXPECT_EQ(SplitAtCommas("ABC"), (Pieces{"ABC"}));
}

TEST(HasCommentToken, FindsParenthesisedComment)
{
    std::vector<NcToken> tokens;
    TokenizeNcBlock<char>(tokens, "G01 X1. (FINISH)");
    EXPECT_TRUE(HasCommentToken(tokens));
    TokenizeNcBlock<char>(tokens, "G01 X1.");
    EXPECT_FALSE(HasCommentToken(tokens));
    EXPECT_FALSE(HasCommentToken({}));
}

TEST(PercentEncode, EscapeSets)
{
    EXPECT_EQ(EscapeFileNameCharacters("A<B>:C\"D|E?F*G"), "A%3CB%3E%3AC%22D%7CE%3FF%2AG");
    EXPECT_EQ(EscapeFileNameCharacters("50%"), "50%%");
    EXPECT_EQ(EscapeFileNameCharacters(""), "");
    EXPECT_EQ(EscapeFileNameCharacters("SUB/P1\\X"), "SUB/P1\\X");  // separators stay in the file-name set
    EXPECT_EQ(EscapePathCharacters("SUB/P1\\X"), "SUB%2FP1%5CX");
    // (compared as a whole: this gtest cannot print char8_t strings)
    EXPECT_TRUE(EscapeFileNameCharacters(std::u8string_view(u8"Ä?")) == u8"Ä%3F");
    // "%3F" typed by a machine and an escaped "?" stay two different names.
    EXPECT_NE(EscapeFileNameCharacters("%3F"), EscapeFileNameCharacters("?"));
    EXPECT_EQ(PercentEncode<char>("a%b", ""), "a%%b");
}

}  // namespace
}  // namespace ovra
