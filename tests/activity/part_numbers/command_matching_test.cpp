/*
 * Checks when a command, given as one character or as a text, counts as found in a line, and which
 * piece of that line is then its argument. An absent character and an empty command text match
 * nothing. A flag decides whether the command must open the line or may stand further in.
 */
#include "activity/part_numbers/command_matching.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

TEST(MatchCommand, CharactersAndTexts)
{
    EXPECT_FALSE(MatchCommandChar("", std::nullopt, false));
    EXPECT_FALSE(MatchCommandChar("!", std::nullopt, true));
    EXPECT_FALSE(MatchCommandChar("", '!', true));
    EXPECT_TRUE(MatchCommandChar("!X", '!', true));
    EXPECT_FALSE(MatchCommandChar("X!", '!', true));
    EXPECT_TRUE(MatchCommandChar("X!", '!', false));
    // NUL works as a command character like any other. The view needs its explicit length of 2:
    // built from the plain literal it would end after the "A" and hold nothing to find.
    EXPECT_TRUE(MatchCommandChar(std::string_view("A\0", 2), '\0', false));

    EXPECT_FALSE(MatchCommandText("PART=1", "", true));
    EXPECT_FALSE(MatchCommandText("PART=1", "", false));
    EXPECT_TRUE(MatchCommandText("PART=1", "PART=", true));
    EXPECT_FALSE(MatchCommandText("PAR", "PART=", true));
    EXPECT_FALSE(MatchCommandText("part=1", "PART=", false));  // case counts
    EXPECT_TRUE(MatchCommandText("X PART=1", "PART=", false));
    EXPECT_FALSE(MatchCommandText("X PART=1", "PART=", true));
}

TEST(CommandArgument, TakesTheTextAfterTheCommandUpToTheTerminator)
{
    struct Case {
        const char* text;
        const char* command;
        bool at_start;
        const char* terminator;
        std::optional<std::string_view> expected;
    };
    // An absent command gives nullopt, while "PART=" with nothing behind it gives an empty
    // argument, so a caller can tell the two apart. A terminator may be several characters long:
    // in "P=1 END P=2" the argument starts at index 2 and " END" at index 3, which leaves "1". An
    // empty terminator cuts nothing.
    const Case cases[] = {
        {"PART=ABC;X", "PART=", false, ";", "ABC"},
        {"PART=ABC;X", "PART=", false, "", "ABC;X"},
        {";PART=ABC;X", "PART=", false, ";", "ABC;X"},  // terminator before the command: rest uncut
        {"XPART=1", "PART=", true, ";", std::nullopt},
        {"XPART=1", "PART=", false, ";", "1"},
        {"PART=", "PART=", true, ";", ""},
        {"PART=AB", "PART=", true, ";", "AB"},
        {"PART=A;B", "PART=", true, ";", "A"},
        {";PART=A;B", "PART=", true, ";", std::nullopt},
        {"PART=1", "", false, ";", std::nullopt},
        {"PART=1", "", true, "", std::nullopt},
        {"COUNT", "PART=", false, "", std::nullopt},
        {"P=1 END P=2", "P=", false, " END", "1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommandArgument(c.text, c.command, c.at_start, c.terminator), c.expected)
            << c.text << " / " << c.command << " at_start=" << c.at_start;
    }
}

TEST(CommandArgument, ResultViewsTheGivenText)
{
    const std::string text = "N10 PART=77;";
    const auto argument = CommandArgument(text, "PART=", false, ";");
    ASSERT_TRUE(argument);
    // The argument points into the text and is no copy: "N10 " takes 4 characters and "PART="
    // takes 5, so it starts at offset 9. The text must therefore outlive the result.
    EXPECT_EQ(argument->data(), text.data() + 9);
}

}  // namespace
}  // namespace ovra
