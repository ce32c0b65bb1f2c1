/*
 * Checks the two tools that rewrite address words over a range of lines: one computes new values,
 * the other renames letters. Both take a document, a range and a table keyed by letter, and return
 * a status with the new text of the range's lines; the document itself changes only when that text
 * is put back with ReplaceRangeLines. Small helpers run a tool over a whole program and turn the
 * outcome into a string, so most cases are table rows of program, settings and expected text.
 */
#include "editor/tools/line_range_rewrite.h"
#include "editor/tools/modify_values.h"
#include "editor/tools/rotate_axes.h"
#include "nc/text_edit_document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace ovra {
namespace {

// Narrows each UTF-16 unit to one char, which is exact for ASCII text.
std::string AsciiOf(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

std::u16string Utf16Of(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

ModifyValuesRow Row(ModifyOperation operation, double operand, int decimals)
{
    return ModifyValuesRow{operation, operand, decimals};
}

// The program's new text after Modify over the whole program with one row,
// "unchanged" or "aborted" when there is none.
std::string ModifyWhole(std::string_view program, char16_t letter, const ModifyValuesRow& row,
                        bool block_skip = true)
{
    TextEditDocument document;
    document.InsertText(Utf16Of(program), false);
    ModifyValuesTable table;
    table.Set(letter, row);
    const RewriteResult result = ModifyValues(document, WholeProgramRange(document), table, block_skip);
    // The text is read for a Changed result alone; the other two come back as words that no case
    // expects as a program.
    switch (result.status) {
    case RewriteStatus::Unchanged: return "unchanged";
    case RewriteStatus::Aborted: return "aborted";
    case RewriteStatus::Changed: break;
    }
    return AsciiOf(result.text);
}

TEST(ModifyValues, RewritesTheCheckedLettersWordsWithTheirDecimals)
{
    using Op = ModifyOperation;
    // The result is rounded to the row's decimals, not cut: 2 + 0.6 is 2.6 and prints as 3 with
    // none. Words in parentheses and words of other letters keep their exact spelling. In the last
    // row 1e10 * 1e300 passes the largest double and becomes infinite, which aborts the rewrite.
    const struct {
        const char* program;
        char16_t letter;
        ModifyValuesRow row;
        const char* expected;
    } cases[] = {
        {"X1.5 Y2", u'X', Row(Op::Multiply, 2, 3), "X3.000 Y2"},
        {"X2", u'X', Row(Op::Add, 0.6, 0), "X3"},
        {"X1", u'X', Row(Op::Divide, 4, 2), "X0.25"},
        {"X10 Y10", u'Y', Row(Op::Subtract, 12.5, 1), "X10 Y-2.5"},
        {"Y-3", u'Y', Row(Op::Multiply, -1, 0), "Y3"},
        // A value that does not convert counts as 0.
        {"X- Y1", u'X', Row(Op::Add, 1, 3), "X1.000 Y1"},
        // The blanks between letter and number go with the rewritten word;
        // everything between the words stays.
        {"N10  X 10\t(X5) F100", u'X', Row(Op::Multiply, 2, 0), "N10  X20\t(X5) F100"},
        {"G01X10.5Y-3", u'X', Row(Op::Add, 1, 1), "G01X11.5Y-3"},
        {"G02 X1 Y1 R5.", u'R', Row(Op::Divide, 2, 4), "G02 X1 Y1 R2.5000"},
        {"F100 S1200 M3", u'S', Row(Op::Multiply, 1.1, 0), "F100 S1320 M3"},
        // Lower-case letters are no address letters.
        {"x5 X5", u'X', Row(Op::Add, 1, 0), "x5 X6"},
        // Every line of the program, its empty lines kept.
        {"X1\n\nX2 Y2\r\nX3", u'X', Row(Op::Multiply, 10, 0), "X10\n\nX20 Y2\r\nX30"},
        {"G0 Y1\n(NO X)", u'X', Row(Op::Add, 1, 0), "unchanged"},
        // A result that is no finite number changes nothing.
        {"X10000000000", u'X', Row(Op::Multiply, 1e300, 0), "aborted"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModifyWhole(c.program, c.letter, c.row), c.expected) << c.program;
}

TEST(ModifyValues, BlockSkipHidesTheRestOfTheLineOnlyWhenOn)
{
    const ModifyValuesRow add = Row(ModifyOperation::Add, 1, 0);
    // The slash hides what follows it on the line, so the second X keeps its 1; with the option
    // off both words become 2.
    EXPECT_EQ(ModifyWhole("X1 /X1", u'X', add, true), "X2 /X1");
    EXPECT_EQ(ModifyWhole("X1 /X1", u'X', add, false), "X2 /X2");
}

TEST(ModifyValues, DecimalsStayWithinWhatTheListOffers)
{
    // Decimals are held between 0 and 5: 9 and two thousand million both give five places, and -4
    // gives none.
    EXPECT_EQ(ModifyWhole("X1", u'X', Row(ModifyOperation::Multiply, 1, 9)), "X1.00000");
    EXPECT_EQ(ModifyWhole("X1", u'X', Row(ModifyOperation::Multiply, 1, -4)), "X1");
    EXPECT_EQ(ModifyWhole("X1", u'X', Row(ModifyOperation::Multiply, 1, 2'000'000'000)), "X1.00000");
}

TEST(ModifyValues, SeveralLettersInOnePass)
{
    TextEditDocument document;
    document.InsertText(u"X1 Y1 Z1 I1 J1 K1 F1 S1 R1 Q1", false);
    ModifyValuesTable table;
    table.Set(u'X', Row(ModifyOperation::Add, 1, 0));
    table.Set(u'Z', Row(ModifyOperation::Multiply, 3, 0));
    table.Set(u'R', Row(ModifyOperation::Subtract, 1, 1));
    const RewriteResult result = ModifyValues(document, WholeProgramRange(document), table, true);
    ASSERT_EQ(result.status, RewriteStatus::Changed);
    // Letters without a row stay as they are. R shows that a result of zero still gets its
    // decimals.
    EXPECT_EQ(AsciiOf(result.text), "X2 Y1 Z3 I1 J1 K1 F1 S1 R0.0 Q1");
}

TEST(ModifyValues, ReadsARowFromTheDialogsTexts)
{
    using Op = ModifyOperation;
    // Operand, operation and decimals arrive as typed. Decimals are brought into 0 to 5, and an
    // empty text counts as 0. A bad operand or a division by 0 yields an invalid row with zeros,
    // while a bad operation keeps the operand and decimals that were read, as the last two rows
    // show.
    const struct {
        std::u16string_view operand;
        std::u16string_view operation;
        std::u16string_view decimals;
        Op expected_operation;
        double expected_operand;
        int expected_decimals;
    } cases[] = {
        {u"2", u"Multiply", u"3", Op::Multiply, 2, 3},
        {u"1e2", u"Add", u"0", Op::Add, 100, 0},
        {u" 1", u"Subtract", u"5", Op::Subtract, 1, 5},   // leading blanks are the C conversion's
        {u"0x10", u"divide", u"1", Op::Divide, 16, 1},     // and so is hexadecimal
        {u"-.5", u"ADD", u"2", Op::Add, -0.5, 2},
        {u"1e-400", u"add", u"2", Op::Add, 0, 2},          // underflow reads as 0
        {u"0", u"Multiply", u"3", Op::Multiply, 0, 3},
        {u"1", u"Multiply", u"", Op::Multiply, 1, 0},
        {u"1", u"Multiply", u"9", Op::Multiply, 1, 5},
        {u"1", u"Multiply", u"-1", Op::Multiply, 1, 0},
        // Refused: nothing but a whole, finite number; an operation by its
        // first letter; no division by 0.
        {u"", u"Add", u"3", Op::Invalid, 0, 0},
        {u"1 ", u"Add", u"3", Op::Invalid, 0, 0},
        {u"12ab", u"Add", u"3", Op::Invalid, 0, 0},
        {u"1,5", u"Add", u"3", Op::Invalid, 0, 0},
        {u"1e400", u"Add", u"3", Op::Invalid, 0, 0},
        {u"inf", u"Add", u"3", Op::Invalid, 0, 0},
        {u"-infinity", u"Add", u"3", Op::Invalid, 0, 0},
        {u"nan", u"Add", u"3", Op::Invalid, 0, 0},
        {u"\u0661", u"Add", u"3", Op::Invalid, 0, 0},   // an Arabic-Indic digit
        {u"0", u"Divide", u"3", Op::Invalid, 0, 0},
        {u"-0", u"Divide", u"3", Op::Invalid, 0, 0},
        {u"1", u"", u"3", Op::Invalid, 1, 3},
        {u"1", u"Power", u"3", Op::Invalid, 1, 3},
    };
    for (const auto& c : cases) {
        const ModifyValuesRow row = ReadModifyValuesRow(c.operand, c.operation, c.decimals);
        // Used in failure messages alone, so it does not matter that the Arabic-Indic digit is
        // narrowed to another character here.
        const std::string name = AsciiOf(c.operand) + " " + AsciiOf(c.operation) + " " + AsciiOf(c.decimals);
        EXPECT_EQ(row.operation, c.expected_operation) << name;
        // Exact comparison works because each expected operand has an exact double value; -0
        // equals 0 as well.
        EXPECT_EQ(row.operand, c.expected_operand) << name;
        EXPECT_EQ(row.decimals, c.expected_decimals) << name;
    }
}

TEST(ModifyValues, TableHoldsEachLetterOnceAndFindsInvalidRows)
{
    ModifyValuesTable table;
    EXPECT_TRUE(table.empty());
    table.Set(u'X', Row(ModifyOperation::Add, 1, 0));
    table.Set(u'X', Row(ModifyOperation::Multiply, 2, 0));
    // The row is ignored along with its letter; otherwise its invalid operation would make
    // HasInvalidRow true below.
    table.Set(u'x', Row(ModifyOperation::Invalid, 0, 0));   // no address letter
    ASSERT_NE(table.Find('X'), nullptr);
    EXPECT_EQ(table.Find('X')->operation, ModifyOperation::Multiply);
    EXPECT_EQ(table.Find('Y'), nullptr);
    EXPECT_EQ(table.Find('('), nullptr);
    EXPECT_FALSE(table.HasInvalidRow());
    table.Set(u'Y', Row(ModifyOperation::Invalid, 0, 0));
    EXPECT_TRUE(table.HasInvalidRow());
}

// A three-line program and a selection from {0, 3} to {2, 2}: the first
// line's words before column 3 and the last line's words past column 2 stay.
TEST(ModifyValues, SelectionRangeLeavesWordsOutsideItsEnds)
{
    // The result holds the range's lines in full, changed or not. In the first row Y1 starts at
    // column 3 and is doubled while X1 before it stays; on the last line X3 ends at column 2 and
    // is doubled while Y3 stays. A selection that begins inside a word leaves that word alone, as
    // Y1 does with the anchor at column 4.
    const struct {
        TextPosition anchor;
        TextPosition caret;
        const char* expected;
    } cases[] = {
        {{0, 3}, {2, 2}, "X1 Y2\nX4 Y4\nX6 Y3"},
        {{2, 2}, {0, 3}, "X1 Y2\nX4 Y4\nX6 Y3"},   // either direction
        {{0, 0}, {2, 5}, "X2 Y2\nX4 Y4\nX6 Y6"},
        {{0, 4}, {2, 0}, "X1 Y1\nX4 Y4\nX3 Y3"},   // ending at column 0: the last line stays
        {{1, 0}, {1, 2}, "X4 Y2"},                 // one line: both ends apply
        {{1, 1}, {1, 5}, "X2 Y4"},
    };
    for (const auto& c : cases) {
        TextEditDocument document;
        document.InsertText(u"X1 Y1\nX2 Y2\nX3 Y3", false);
        document.SetAnchor(c.anchor);
        document.SetCaret(c.caret);
        // Puts the ends in order, so selecting backwards gives the same result.
        const RewriteRange range = SelectionRange(document);
        ModifyValuesTable table;
        table.Set(u'X', Row(ModifyOperation::Multiply, 2, 0));
        table.Set(u'Y', Row(ModifyOperation::Multiply, 2, 0));
        const RewriteResult result = ModifyValues(document, range, table, true);
        ASSERT_EQ(result.status, RewriteStatus::Changed) << c.expected;
        EXPECT_EQ(AsciiOf(result.text), c.expected);
    }
}

TEST(ModifyValues, ReplacingTheRangeIsOneUndoStep)
{
    TextEditDocument document;
    document.InsertText(u"N1 X1\nN2 X2\nN3 X3", false);
    // First line and column, then last line and column. Without a last column the range runs to
    // the end of its last line.
    const RewriteRange range{1, 0, 1, std::nullopt};
    ModifyValuesTable table;
    table.Set(u'X', Row(ModifyOperation::Add, 0.5, 1));
    const RewriteResult result = ModifyValues(document, range, table, true);
    ASSERT_EQ(AsciiOf(result.text), "N2 X2.5");
    ReplaceRangeLines(document, range, result.text);
    std::u16string all;
    document.SelectAll();
    document.GetSelectedText(all, u"\n");
    EXPECT_EQ(AsciiOf(all), "N1 X1\nN2 X2.5\nN3 X3");
    document.Undo();
    // Emptied so that the text read after the undo cannot be mixed with the one read before.
    all.clear();
    document.SelectAll();
    document.GetSelectedText(all, u"\n");
    EXPECT_EQ(AsciiOf(all), "N1 X1\nN2 X2\nN3 X3");
    // One Undo brought the old text back and nothing is left to undo: the replacement was a single
    // step, and inserting the program with false recorded none.
    EXPECT_FALSE(document.CanUndo());
}

TEST(LineRangeRewrite, ADocumentWithoutLinesHasNothingToRewrite)
{
    const TextEditDocument document;   // never opened: no line at all
    const RewriteRange range = WholeProgramRange(document);
    EXPECT_EQ(range.first_line, 0u);
    EXPECT_EQ(range.last_line, 0u);
    RotateTable table;
    // A real pair in the table, so the Unchanged below comes from the document having no lines and
    // not from an empty table.
    table.Set(u'X', u'Y');
    EXPECT_EQ(RotateAxes(document, range, table, true).status, RewriteStatus::Unchanged);
}

TEST(LineRangeRewrite, LinesPastTheEndReadAsEmpty)
{
    TextEditDocument document;
    document.InsertText(u"X1", false);
    RotateTable table;
    table.Set(u'X', u'Y');
    const RewriteResult result = RotateAxes(document, RewriteRange{0, 0, 2, std::nullopt}, table, true);
    EXPECT_EQ(AsciiOf(result.text), "Y1\n\n");
}

// Enters the pairs in the order given, which matters when two share a From letter. A status other
// than Changed reads as "unchanged".
std::string RotateWhole(std::string_view program, std::vector<std::pair<char16_t, char16_t>> pairs)
{
    TextEditDocument document;
    document.InsertText(Utf16Of(program), false);
    RotateTable table;
    for (const auto& [from, to] : pairs)
        table.Set(from, to);
    const RewriteResult result = RotateAxes(document, WholeProgramRange(document), table, true);
    return result.status == RewriteStatus::Changed ? AsciiOf(result.text) : "unchanged";
}

TEST(RotateAxes, RenamesEveryFromLetterInOnePass)
{
    // Each word is looked up once by its old letter, so in the first row X1 becomes Y1 and is not
    // carried on to Z1 by the next pair. The number is copied as written: 1.50 keeps its last
    // zero, unlike in Modify. A comment renamed from '(' loses its closing parenthesis too, and a
    // From of '1' matches nothing in "1X".
    const struct {
        const char* program;
        std::vector<std::pair<char16_t, char16_t>> pairs;
        const char* expected;
    } cases[] = {
        {"X1 Y2 Z3", {{u'X', u'Y'}, {u'Y', u'Z'}, {u'Z', u'X'}}, "Y1 Z2 X3"},
        {"G1 X1 Y2\nG2 X-3. Y.4 I1 J2", {{u'X', u'Y'}, {u'Y', u'X'}}, "G1 Y1 X2\nG2 Y-3. X.4 I1 J2"},
        // Only the letter changes; blanks after it go with the word.
        {"X 1.50 (X1)", {{u'X', u'U'}}, "U1.50 (X1)"},
        // A later pair with the same From wins; an equal pair is ignored.
        {"X1", {{u'X', u'Y'}, {u'X', u'Z'}}, "Z1"},
        {"X1", {{u'X', u'Y'}, {u'X', u'X'}}, "Y1"},
        {"X1", {{u'X', u'X'}}, "unchanged"},
        {"X1", {{u'A', u'B'}}, "unchanged"},
        // Any token kind: a From of '(' rewrites comments, and a digit may be a To.
        {"(ABC) X1", {{u'(', u'Q'}}, "QABC X1"},
        {"X1", {{u'X', u'9'}}, "91"},
        {"1X", {{u'1', u'X'}}, "unchanged"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RotateWhole(c.program, c.pairs), c.expected) << c.program;
}

TEST(RotateAxes, TableKeepsThreeFromLettersAtMost)
{
    RotateTable table;
    table.Set(u'X', u'Y');
    table.Set(u'Y', u'Z');
    table.Set(u'Z', u'X');
    table.Set(u'A', u'B');   // a fourth From
    // The limit counts From letters, so a full table still takes a new target for a letter it
    // already holds, while A is dropped.
    table.Set(u'X', u'W');   // replaces the first
    EXPECT_EQ(table.Find('X'), u'W');
    EXPECT_EQ(table.Find('Z'), u'X');
    EXPECT_EQ(table.Find('A'), std::nullopt);
}

}  // namespace
}  // namespace ovra
