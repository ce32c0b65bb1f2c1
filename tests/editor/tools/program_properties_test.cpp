/*
 * Checks the summary of ranges and tools read from a program's words. Each case puts a text into a
 * document, reads it into a ProgramProperties value and compares the strings that PropertyRows and
 * ToolRows make of it, so reading and formatting are tested together. The dialog that lists those
 * rows plays no part here.
 */
#include "editor/tools/program_properties.h"
#include "nc/text_edit_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovra {
namespace {

ProgramProperties Read(std::u16string_view text, bool block_skip = true)
{
    TextEditDocument document;
    document.InsertText(text, false);
    return ReadProgramProperties(document, block_skip);
}

// The range row of one letter as "min|max".
std::string RangeOf(const ProgramProperties& properties, char letter)
{
    for (const PropertyRow& row : PropertyRows(properties))
        if (row.letter == std::string(1, letter))
            return row.minimum + "|" + row.maximum;
    // Unlike "-|-", which is a row without values, this result means that the letter has no row at
    // all, so the two failures read differently.
    return "no row";
}

TEST(ProgramProperties, EmptyProgramShowsNineDashRowsAndNoTool)
{
    // The second text has lines but no words: comments and a percent sign must leave the ranges as
    // empty as no text does.
    for (const std::u16string_view text : {u"", u"(ONLY A COMMENT)\n(AND ANOTHER)\n%"}) {
        const ProgramProperties properties = Read(text);
        const std::vector<PropertyRow> rows = PropertyRows(properties);
        ASSERT_EQ(rows.size(), 9u);
        std::string letters;
        for (const PropertyRow& row : rows) {
            letters += row.letter;
            EXPECT_EQ(row.minimum, "-");
            EXPECT_EQ(row.maximum, "-");
        }
        EXPECT_EQ(letters, "XYZIJKFSR");
        EXPECT_TRUE(ToolRows(properties).empty());
    }
}

TEST(ProgramProperties, RangesAsWrittenPaddedToTenCharacters)
{
    // Numbers have five decimals and are padded on the left: -2.5 becomes -2.50000, eight
    // characters, and gets two spaces. 123456.50000 already has twelve and is not cut.
    const struct {
        const char* name;
        std::u16string_view text;
        char letter;
        std::string expected;
    } cases[] = {
        {"min and max of two lines", u"G1 X10\nX-2.5", 'X', "  -2.50000|  10.00000"},
        {"one value is both", u"Y.5", 'Y', "   0.50000|   0.50000"},
        {"a letter without a number leaves the range", u"X5\nX\nX-", 'X', "   5.00000|   5.00000"},
        {"a letter without a number gives no range", u"I\nJ1", 'I', "-|-"},
        {"no diameter or unit conversion", u"G20 G7 X100 F2000", 'X', " 100.00000| 100.00000"},
        {"feed", u"F100 F0.5", 'F', "   0.50000| 100.00000"},
        {"radius", u"G2 X1 R-7", 'R', "  -7.00000|  -7.00000"},
        {"block skip hides the rest", u"S100\n/S9000", 'S', " 100.00000| 100.00000"},
        {"wide value grows past ten", u"X123456.5", 'X', "123456.50000|123456.50000"},
        {"letter inside a comment is no word", u"(X99)K1", 'X', "-|-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RangeOf(Read(c.text), c.letter), c.expected) << c.name;
}

TEST(ProgramProperties, BlockSkipOffReadsTheSkippedWords)
{
    EXPECT_EQ(RangeOf(Read(u"S100\n/S9000", false), 'S'), " 100.00000|9000.00000");
}

TEST(ProgramProperties, ToolsInOrderOfFirstCallAnySize)
{
    // Numbers are listed by value, so T0101 gives 101, and twelve digits must survive, more than a
    // 32-bit integer holds.
    const struct {
        const char* name;
        std::u16string_view text;
        std::vector<std::string> expected;
    } cases[] = {
        {"repeated tool once", u"T1 M6\nT2\nT1\nT3", {"1", "2", "3"}},
        {"big numbers listed", u"T123456789012\nT0101\nT-4", {"123456789012", "101", "-4"}},
        {"T without number ignored", u"T\nT7", {"7"}},
        {"two on one line", u"T5 T4", {"5", "4"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolRows(Read(c.text)), c.expected) << c.name;
}

}  // namespace
}  // namespace ovra
