/*
 * Drives the editing keys of TextEditDocument: stepping by character, typing, Backspace and
 * Delete, indenting and selecting words. Most tests load a text, place anchor and caret, call the
 * method of one key and compare text, caret and selection. Many then call Undo to see that the
 * record held enough to bring the text back. Lines and columns count from 0, columns in UTF-16
 * units, and a line break is one step like a character.
 */
#include "nc/text_edit_document.h"
#include "tests/nc/document_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovra {
namespace {

using test::LinesOf;
using test::SetText;
using test::TextOf;

// The underscore belongs to the set and the point does not, so PROG_1 is selected whole while
// G01X12.5 is cut at its point.
constexpr std::u16string_view kWordCharacters =
    u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_";

// Gives the hint -1, which is also what the document reports for the end of the text.
TextPosition At(std::size_t line, std::size_t column) { return {line, column, -1}; }

// Sets the two ends separately, so a case can select backwards with the caret before the anchor.
// Both setters clamp to the text, so the text has to be loaded first.
void Select(TextEditDocument& document, TextPosition anchor, TextPosition caret)
{
    document.SetAnchor(anchor);
    document.SetCaret(caret);
}

// The empty middle line has a single position, {1, 0}. A step forward from the end of AB at {0, 2}
// lands on it and the following step leaves it for {2, 0}; backwards the same places are passed in
// reverse.
TEST(TextEditDocumentInputTest, NextAndPreviousPositionStopAtTheEndsAndCrossLineBreaks)
{
    TextEditDocument document;
    SetText(document, "AB\n\nC");
    struct Case {
        TextPosition from;
        TextPosition next;
        TextPosition previous;
    } cases[] = {
        {At(0, 0), At(0, 1), At(0, 0)},
        {At(0, 2), At(1, 0), At(0, 1)},
        {At(1, 0), At(2, 0), At(0, 2)},
        {At(2, 0), At(2, 1), At(1, 0)},
        {At(2, 1), At(2, 1), At(2, 0)},     // the end of the text stays
        {At(9, 9), At(2, 1), At(2, 0)},     // past the end: clamped first
        {At(0, 7), At(1, 0), At(0, 1)},     // beyond a line: its end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(document.NextPosition(c.from), c.next) << c.from.line << ":" << c.from.column;
        EXPECT_EQ(document.PreviousPosition(c.from), c.previous) << c.from.line << ":" << c.from.column;
    }
}

TEST(TextEditDocumentInputTest, CharAtGivesMinusOneAtTheEndAndLineFeedAtALineEnd)
{
    TextEditDocument document;
    SetText(document, "AB\nC");
    struct Case {
        TextPosition at;
        int expected;
        TextPosition clamped;
    } cases[] = {
        {At(0, 0), 'A', At(0, 0)},
        {At(0, 2), 10, At(0, 2)},
        {At(0, 5), 10, At(0, 2)},
        {At(1, 1), -1, At(1, 1)},
        {At(8, 0), -1, At(1, 1)},
    };
    for (const Case& c : cases) {
        // CharAt takes its position by reference and clamps it in place. The copy lets the check
        // below see that: {0, 5} comes back as {0, 2}, the end of AB.
        TextPosition position = c.at;
        EXPECT_EQ(document.CharAt(position), c.expected);
        EXPECT_EQ(position, c.clamped);
    }
}

// Overwriting takes the character after the caret if there is one on the same line. At the end of
// ABC the X is appended and a following line break survives. With BC selected in ABCD the X
// replaces the selection and D stays, giving AXD.
TEST(TextEditDocumentInputTest, TypingInInsertAndOverwriteMode)
{
    struct Case {
        const char* name;
        const char* text;
        TextPosition anchor;
        TextPosition caret;
        // The value 10 is Enter and 9 is Tab. Enter overwrites as well: with the caret after A in
        // ABC it takes the B, leaving the lines A and C.
        char32_t typed;
        bool overwrite;
        const char* expected;
        TextPosition caretAfter;
    } cases[] = {
        {"insert", "ABC", At(0, 1), At(0, 1), 'X', false, "AXBC", At(0, 2)},
        {"overwrite at the start", "ABC", At(0, 0), At(0, 0), 'X', true, "XBC", At(0, 1)},
        {"overwrite at the line end", "ABC", At(0, 3), At(0, 3), 'X', true, "ABCX", At(0, 4)},
        {"overwrite before a line break", "ABC\nD", At(0, 3), At(0, 3), 'X', true, "ABCX\nD", At(0, 4)},
        {"overwrite replaces the selection only", "ABCD", At(0, 1), At(0, 3), 'X', true, "AXD", At(0, 2)},
        {"enter in insert mode", "ABC", At(0, 1), At(0, 1), 10, false, "A\nBC", At(1, 0)},
        {"enter in overwrite mode", "ABC", At(0, 1), At(0, 1), 10, true, "A\nC", At(1, 0)},
        {"tab replaces a selection", "ABCD", At(0, 1), At(0, 3), 9, false, "A\tD", At(0, 2)},
    };
    for (const Case& c : cases) {
        TextEditDocument document;
        SetText(document, c.text);
        Select(document, c.anchor, c.caret);
        document.TypeChar(c.typed, c.overwrite);
        EXPECT_EQ(TextOf(document), c.expected) << c.name;
        EXPECT_EQ(document.Caret(), c.caretAfter) << c.name;
        EXPECT_FALSE(document.HasSelection()) << c.name;
        // One Undo has to restore the whole text, so the removed characters and the typed one must
        // share a single record.
        document.Undo();
        EXPECT_EQ(TextOf(document), c.text) << c.name;
    }
}

// Backspace at {2, 0} and Delete at {1, 2} remove the same line break from its two sides. Both
// give L2L3 with the caret at {1, 2}, where the lines were joined.
TEST(TextEditDocumentInputTest, BackspaceAndDeleteJoinLinesAndStopAtTheEnds)
{
    struct Case {
        const char* name;
        bool backspace;
        TextPosition caret;
        const char* expected;
        TextPosition caretAfter;
    } cases[] = {
        {"backspace at column 0 of line 3", true, At(2, 0), "L1\nL2L3", At(1, 2)},
        {"delete at the end of line 2", false, At(1, 2), "L1\nL2L3", At(1, 2)},
        {"backspace inside a line", true, At(1, 1), "L1\n2\nL3", At(1, 0)},
        {"delete inside a line", false, At(1, 1), "L1\nL\nL3", At(1, 1)},
        {"backspace at the start of the text", true, At(0, 0), "L1\nL2\nL3", At(0, 0)},
        {"delete at the end of the text", false, At(2, 2), "L1\nL2\nL3", At(2, 2)},
    };
    for (const Case& c : cases) {
        TextEditDocument document;
        SetText(document, "L1\nL2\nL3");
        document.MoveTo(c.caret);
        // Counted after the caret is placed, so a difference later on can come from the key alone.
        const std::size_t recordsBefore = document.GetUndoHistory().records.size();
        c.backspace ? document.Backspace() : document.DeleteChar();
        EXPECT_EQ(TextOf(document), c.expected) << c.name;
        EXPECT_EQ(document.Caret(), c.caretAfter) << c.name;
        // At either end of the text the key has nothing to remove. It must then leave the history
        // as it was, and there is no edit for the Undo below to revert.
        if (TextOf(document) == "L1\nL2\nL3") {
            EXPECT_EQ(document.GetUndoHistory().records.size(), recordsBefore) << c.name << ": nothing recorded";
            continue;
        }
        // A single removed character is not selected again by undo.
        document.Undo();
        EXPECT_EQ(TextOf(document), "L1\nL2\nL3") << c.name;
        EXPECT_FALSE(document.HasSelection()) << c.name;
    }
}

TEST(TextEditDocumentInputTest, UndoOfARemovedSelectionSelectsItAgain)
{
    // With a selection both keys do the same: they remove it and take no neighbouring character,
    // so AD is left either way.
    for (bool backspace : {true, false}) {
        TextEditDocument document;
        SetText(document, "ABCD");
        // Selects BC backwards, from column 3 to column 1. Undo must put anchor and caret back on
        // their own ends, which a forward selection would not tell apart from sorted ones.
        Select(document, At(0, 3), At(0, 1));
        backspace ? document.Backspace() : document.DeleteChar();
        EXPECT_EQ(TextOf(document), "AD");
        document.Undo();
        EXPECT_EQ(TextOf(document), "ABCD");
        EXPECT_EQ(document.Anchor(), At(0, 3));
        EXPECT_EQ(document.Caret(), At(0, 1));
    }
}

TEST(TextEditDocumentInputTest, TenThousandBackspacesAtTheStartRecordNothing)
{
    TextEditDocument document;
    SetText(document, "G0\nX1");
    // A record for each key press would fill the history with edits that change nothing, and Undo
    // would have to be called 10000 times to get past them.
    for (int i = 0; i < 10000; ++i)
        document.Backspace();
    EXPECT_EQ(TextOf(document), "G0\nX1");
    EXPECT_TRUE(document.GetUndoHistory().records.empty());
    EXPECT_FALSE(document.IsModified());
}

// The pair fills columns 1 and 2, so B stands at column 3. A step or an edit that stopped at
// column 2 would split the pair and leave half a character in the line.
TEST(TextEditDocumentInputTest, SurrogatePairsAreOneCharacterForEveryEdit)
{
    // "A", U+1D11E (a pair), "B".
    const std::u16string text = u"A\U0001D11EB";
    // Inserts the UTF-16 text directly, with false so that the loading is not recorded. The Undo
    // at the end of the test then reverts the typed character and nothing else.
    const auto reset = [&](TextEditDocument& document, TextPosition caret) {
        document.DeleteContents();
        document.InsertText(text, false);
        document.MoveTo(caret);
    };
    TextEditDocument document;
    reset(document, At(0, 1));
    EXPECT_EQ(document.NextPosition(At(0, 1)), At(0, 3));
    EXPECT_EQ(document.PreviousPosition(At(0, 3)), At(0, 1));

    reset(document, At(0, 3));
    document.Backspace();
    EXPECT_EQ(document.GetLine(0).text.ToU16String(), u"AB");

    reset(document, At(0, 1));
    document.DeleteChar();
    EXPECT_EQ(document.GetLine(0).text.ToU16String(), u"AB");

    reset(document, At(0, 1));
    // Overwriting has to take both units of the pair; taking one would leave a stray half between
    // X and B.
    document.TypeChar(U'X', true);
    EXPECT_EQ(document.GetLine(0).text.ToU16String(), u"AXB");

    reset(document, At(0, 0));
    // The typed character is above U+FFFF and is stored as two units, so the caret moves from
    // column 0 to 2, and one Undo removes both units.
    document.TypeChar(U'\U0001F600', false);
    EXPECT_EQ(document.GetLine(0).text.ToU16String(), u"\U0001F600A\U0001D11EB");
    EXPECT_EQ(document.Caret(), At(0, 2));
    document.Undo();
    EXPECT_EQ(document.GetLine(0).text.ToU16String(), text);
}

TEST(TextEditDocumentInputTest, ExtendSelectionToLinesKeepsTheDirection)
{
    TextEditDocument document;
    SetText(document, "L1\nL22\nL333\nL4");
    Select(document, At(1, 1), At(2, 2));
    document.ExtendSelectionToLines();
    EXPECT_EQ(document.Anchor(), At(1, 0));
    EXPECT_EQ(document.Caret(), At(2, 4));

    Select(document, At(2, 2), At(1, 1));
    document.ExtendSelectionToLines();
    EXPECT_EQ(document.Anchor(), At(2, 4));
    EXPECT_EQ(document.Caret(), At(1, 0));
}

// The selection is widened to whole lines, and each line it touches is indented, even one where it
// ends at column 0. With the end at {3, 0}, L4 gets its tab too and the caret goes to {3, 3},
// behind the indented L4.
TEST(TextEditDocumentInputTest, IndentAndUnindentWholeLinesAsOneRecord)
{
    struct Case {
        const char* name;
        const char* text;
        bool indent;
        TextPosition anchor;
        TextPosition caret;
        const char* expected;
        TextPosition anchorAfter;
        TextPosition caretAfter;
    } cases[] = {
        {"indent lines 2 to 4", "L1\nL2\nL3\nL4\nL5", true, At(1, 1), At(3, 1), "L1\n\tL2\n\tL3\n\tL4\nL5", At(1, 0),
         At(3, 3)},
        {"indent ending at column 0 of line 4", "L1\nL2\nL3\nL4\nL5", true, At(1, 1), At(3, 0),
         "L1\n\tL2\n\tL3\n\tL4\nL5", At(1, 0), At(3, 3)},
        {"indent upwards", "L1\nL2\nL3", true, At(2, 1), At(0, 1), "\tL1\n\tL2\n\tL3", At(2, 3), At(0, 0)},
        {"unindent", "\tL1\n\tL2\nL3", false, At(0, 2), At(1, 1), "L1\nL2\nL3", At(0, 0), At(1, 2)},
        {"unindent with one line lacking a tab", "\tL1\nL2\n\tL3", false, At(0, 2), At(2, 1), "\tL1\nL2\n\tL3",
         At(0, 0), At(2, 3)},
        {"unindent with an empty line", "\tL1\n\n\tL3", false, At(0, 2), At(2, 1), "\tL1\n\n\tL3", At(0, 0),
         At(2, 3)},
    };
    for (const Case& c : cases) {
        TextEditDocument document;
        SetText(document, c.text);
        Select(document, c.anchor, c.caret);
        // Unindenting is all or nothing: a single line without a leading tab, an empty one
        // included, leaves the whole text as it is. The selection is widened to whole lines even
        // then.
        c.indent ? document.IndentSelection(true) : document.UnindentSelection(true);
        EXPECT_EQ(TextOf(document), c.expected) << c.name;
        EXPECT_EQ(document.Anchor(), c.anchorAfter) << c.name;
        EXPECT_EQ(document.Caret(), c.caretAfter) << c.name;
        // Made into a string first, because two char pointers would be compared by address and not
        // by content.
        const bool changed = std::string(c.text) != c.expected;
        // An unindent that changed nothing must leave no record, or the next Undo would be spent
        // on it without effect.
        EXPECT_EQ(document.GetUndoHistory().records.size(), changed ? 1u : 0u) << c.name;
        if (changed) {
            document.Undo();
            EXPECT_EQ(TextOf(document), c.text) << c.name;
        }
    }
}

// The anchor goes to the left end of the word and the caret to the right. If the column is not on
// a word character, the word ending there is taken. Column 40 is clamped to 22, behind the closing
// parenthesis, where no word ends, so the selection stays empty.
TEST(TextEditDocumentInputTest, SelectWordUsesTheWordCharacters)
{
    TextEditDocument document;
    SetText(document, "G01X12.5 O1000(PROG_1)\n");
    struct Case {
        std::size_t column;
        std::size_t left;
        std::size_t right;
    } cases[] = {
        {3, 0, 6},     // on the X of G01X12.5: G01X12, the point ends it
        {0, 0, 6},
        {6, 0, 6},     // on the point: the word to its left
        {17, 15, 21},  // inside PROG_1: the whole name
        {8, 7, 8},     // on the blank after 5: the word to its left is 5
        {40, 22, 22},  // beyond the line: its end
    };
    for (const Case& c : cases) {
        document.SelectWord(At(0, c.column), kWordCharacters);
        EXPECT_EQ(document.Anchor(), At(0, c.left)) << c.column;
        EXPECT_EQ(document.Caret(), At(0, c.right)) << c.column;
    }
}

TEST(TextEditDocumentInputTest, KeysOnADocumentWithoutLinesDoNotFail)
{
    TextEditDocument document;   // no lines at all
    EXPECT_FALSE(document.HasSelection());
    TextPosition at = At(3, 3);
    EXPECT_EQ(document.CharAt(at), -1);
    document.Backspace();
    document.DeleteChar();
    document.IndentSelection(true);
    document.UnindentSelection(true);
    document.SelectWord(At(1, 1), kWordCharacters);
    EXPECT_EQ(document.LineCount(), 0u);
    // Typing is what makes the first line. Overwrite mode finds no character to take, so it acts
    // like an insertion.
    document.TypeChar(U'A', true);
    EXPECT_EQ(TextOf(document), "A");
}

}  // namespace
}  // namespace ovra
