/*
 * Runs the document's two respacing commands, Compress and Expand, over small NC programs and
 * compares the whole text afterwards. Texts go in through SetText and come back through TextOf, so
 * a result is judged as the document holds it. A second test looks at what a command does beside
 * the text: the caret, the modified flag and the undo history, where one call counts as one edit.
 */
#include "nc/text_edit_document.h"

#include "tests/nc/document_test_support.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

using test::SetText;
using test::TextOf;

TEST(CompressExpand, RespaceEveryLineByItsTokens)
{
    // Blanks go or come between tokens and not inside them. A comment in parentheses is one token,
    // so "(MSG, TOOL 1)" keeps its two blanks while the one in front of it goes.
    const struct { const char* before; const char* compressed; const char* expanded; } cases[] = {
        {"N10 G01 X1.5 Y-2", "N10G01X1.5Y-2", "N10 G01 X1.5 Y-2"},
        {"N10G01X1.5Y-2", "N10G01X1.5Y-2", "N10 G01 X1.5 Y-2"},
        {"N10  G01", "N10G01", "N10  G01"},                              // existing gaps kept as they are
        {"N10 (MSG, TOOL 1)", "N10(MSG, TOOL 1)", "N10 (MSG, TOOL 1)"},
        {"G01 /X10 Y20", "G01/X10 Y20", "G01 /X10 Y20"},                 // block skip: the rest is one token
        {"#1=2 G01", "#1=2G01", "#1=2 G01"},
        {"G01#1", "G01#1", "G01 #1"},
        {"G65[#1+2]P9", "G65[#1+2]P9", "G65[#1+2] P9"},                  // a bracket stays glued to its word
        {"X 10", "X 10", "X 10"},                                        // blanks inside a word stay
        {"", "", ""},
        {"   ", "", "   "},
        {"  G0 X1  ", "G0X1", "  G0 X1  "},                              // no space before the first token
        {"G0X1\nM30\n", "G0X1\nM30\n", "G0 X1\nM30\n"},
    };
    for (const auto& c : cases) {
        TextEditDocument document;
        SetText(document, c.before);
        document.Compress(true);
        EXPECT_EQ(TextOf(document), c.compressed) << c.before;
        // Loads the input again, since Expand would otherwise start from the compressed text.
        SetText(document, c.before);
        document.Expand(true);
        EXPECT_EQ(TextOf(document), c.expanded) << c.before;
    }
}

TEST(CompressExpand, OneUndoRestoresTheProgramAndTheCaretStartsAtTheTop)
{
    TextEditDocument document;
    SetText(document, "N10 G01 X1\nN20  Y2 (A B)\n");
    // Moves the caret away from the top, so that {0, 0} below is the work of Compress.
    document.MoveTo({1, 3});
    document.Compress(true);
    EXPECT_EQ(TextOf(document), "N10G01X1\nN20Y2(A B)\n");
    EXPECT_EQ(document.Caret(), (TextPosition{0, 0}));
    EXPECT_EQ(document.Anchor(), (TextPosition{0, 0}));
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(document.GetUndoHistory().records.size(), 1u);
    document.Undo();
    EXPECT_EQ(TextOf(document), "N10 G01 X1\nN20  Y2 (A B)\n");

    // Even an unchanged program gets its one record.
    SetText(document, "G0");
    document.Expand(true);
    EXPECT_EQ(document.GetUndoHistory().records.size(), 1u);
    // With false no record is added, so the count stays at 1.
    document.Expand(false);
    EXPECT_EQ(document.GetUndoHistory().records.size(), 1u);
}

}  // namespace
}  // namespace ovra
