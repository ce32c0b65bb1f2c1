/*
 * Runs small programs through the renumbering and the removal of N words and compares the complete
 * resulting text, blanks and line breaks included. Each call loads its text into a fresh document,
 * so no case depends on another. Renumbering also returns a warning with a line, which is checked
 * where canned cycles refer to blocks by P and Q; removal returns text alone. The tables hold the
 * rules for which lines get a number, how it is written and how references follow it.
 */
#include "editor/tools/block_numbers.h"
#include "nc/text_edit_document.h"
#include "tests/nc/document_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ovra {
namespace {

// The document is gone when this returns, so the tests count on the result holding its own text.
RenumberResult Renumber(std::u16string_view text, const RenumberSettings& settings = {})
{
    TextEditDocument document;
    document.InsertText(text, false);
    return RenumberProgram(document, settings);
}

std::u16string Remove(std::u16string_view text)
{
    TextEditDocument document;
    document.InsertText(text, false);
    return RemoveBlockNumbers(document);
}

using Settings = std::function<void(RenumberSettings&)>;

// For cases that use the settings as constructed: numbers start at 1, rise by 1, have no leading
// zeros, and "!" is the skip character.
void Defaults(RenumberSettings&) {}

// One decision about the blank after the number holds for the whole program: "M30 M5" on the last
// line gives G00X0 a blank as well. Not every blank counts, as "(OPEN X1" shows, which gets N1
// with none.
TEST(Renumber, RewritesTheBlockNumbersOfEveryLine)
{
    const struct {
        const char* name;
        std::u16string_view in;
        // Changes a default settings object, so a case names only what differs from the defaults.
        Settings settings;
        std::u16string_view expected;
    } cases[] = {
        {"with spaces", u"G90\nG00 X0\nM30", Defaults, u"N1 G90\nN2 G00 X0\nN3 M30"},
        {"without spaces", u"G90\nG00X0\nM30", Defaults, u"N1G90\nN2G00X0\nN3M30"},
        {"a space in any line counts", u"G90\nG00X0\nM30 M5", Defaults, u"N1 G90\nN2 G00X0\nN3 M30 M5"},
        {"digits, start and increment",
         u"N5 G01 X1\nN5 N6 G01 X2",
         [](RenumberSettings& s) {
             // The digits are a minimum width filled with zeros: 10 becomes 0010. Both N words of
             // the second line go, and one new number takes their place.
             s.m_Digits = 4;
             s.m_Start = 10;
             s.m_Increment = 10;
         },
         u"N0010 G01 X1\nN0020 G01 X2"},
        {"a number longer than the digits is not cut",
         u"X1",
         [](RenumberSettings& s) {
             s.m_Digits = 2;
             s.m_Start = 12345;
         },
         u"N12345X1"},
        {"thirty digits, the largest start and increment: 64-bit numbers",
         u"X1\nX2\nX3 Y3",
         [](RenumberSettings& s) {
             // The third number is 3 x 2147483647 = 6442450941, which no longer fits 32 bits even
             // unsigned. Its 10 digits get 20 zeros in front.
             s.m_Digits = 30;
             s.m_Start = 2147483647;
             s.m_Increment = 2147483647;
         },
         u"N000000000000000000002147483647 X1\nN000000000000000000004294967294 X2\n"
         u"N000000000000000000006442450941 X3 Y3"},
        {"lines that start with these get no number and lose their N",
         u"%\n#1=2 N5\n(C) N7\n;C N8\nO1234 N9\n:1234\n$12\n<PROG>\n!X1 N9\nG1 N10 X1", Defaults,
         u"%\n#1=2 \n(C) \n;C N8\nO1234 \n:1234\n$12\n<PROG>\n!X1 \nN1 G1 X1"},
        {"the boxes number them",
         u"(C) N7\n;C\nO1234 N9\n$12\n<PROG>\n:1234",
         [](RenumberSettings& s) {
             // "$12" and "<PROG>" are numbered along with the three kinds named here. An old N at
             // the end of a line goes, but the blank before it stays.
             s.m_RenumberComment = true;
             s.m_RenumberO = true;
             s.m_RenumberColon = true;
         },
         u"N1 (C) \nN2 ;C\nN3 O1234 \nN4 $12\nN5 <PROG>\nN6 :1234"},
        {"a colon needs the letter O too", u":1234\nG1 X1", [](RenumberSettings& s) { s.m_RenumberColon = true; },
         u":1234\nN1 G1 X1"},
        {"an unclosed parenthesis is no comment", u"(OPEN X1", Defaults, u"N1(OPEN X1"},
        {"another skip character",
         u"!X1\n&X2 Y2",
         [](RenumberSettings& s) { s.m_SkipCharacter = u"&"; },
         u"N1!X1\n&X2 Y2"},
        {"no skip character", u"!X1", [](RenumberSettings& s) { s.m_SkipCharacter.clear(); }, u"N1!X1"},
        {"a blank as skip character skips nothing",
         u"  G1 X1",
         [](RenumberSettings& s) { s.m_SkipCharacter = u" "; },
         u"N1 G1 X1"},
        {"minimized: only lines with a T word",
         u"N10 T1 M6\nN20 G0 X1\nN30 M3 T2\nM30",
         [](RenumberSettings& s) { s.m_MinimizeNumbers = true; },
         u"N1 T1 M6\nG0 X1\nN2 M3 T2\nM30"},
        {"the number goes before a block-skip slash", u"G0 X0\n/N10 G01", Defaults, u"N1 G0 X0\nN2 /G01"},
        {"a slash alone", u"/\n/ N5", Defaults, u"/\nN1/ "},
        {"N words without a value are dropped", u"N- G1 X1\nN. G2", Defaults, u"N1 G1 X1\nN2 G2"},
        {"a bare N is no block number", u"N G1", Defaults, u"N1N G1"},
        {"block numbers beyond 64 bits are dropped", u"N99999999999999999999 G1 X1", Defaults, u"N1 G1 X1"},
        {"blanks before the first word go, after the last N stay", u"  G1 X1\nG2 N5  ", Defaults,
         u"N1 G1 X1\nN2 G2   "},
        {"lines of blanks stay whole", u"G1 X1\n   \n\t\nG2", Defaults, u"N1 G1 X1\n   \n\t\nN2 G2"},
        {"an empty program", u"", Defaults, u""},
        {"a character like a blank that is a token stays", u"N10 \u3000X1", Defaults, u"N1 \u3000X1"},
        {"P and Q outside G70-G73 are not references", u"G1 P100 Q200\nN100 X1\nG76 P200", Defaults,
         u"N1 G1 P100 Q200\nN2 X1\nN3 G76 P200"},
    };
    for (const auto& c : cases) {
        RenumberSettings settings;
        c.settings(settings);
        const RenumberResult result = Renumber(c.in, settings);
        EXPECT_EQ(test::Narrow(result.text), test::Narrow(c.expected)) << c.name;
        // No case here has a P or Q that belongs to a cycle G70 to G73, so none may warn, whatever
        // its numbers are.
        EXPECT_EQ(result.warning, RenumberWarning::None) << c.name;
    }
}

// A reference is looked up among the old block numbers and rewritten to the number that block gets
// now, whether the block comes before or after the cycle.
TEST(Renumber, CyclesFollowTheirBlocks)
{
    // In the case that uses this, the line starting with "!" takes no number, so N100 becomes N10
    // and N200 becomes N20, and P and Q change to match.
    const auto tens = [](RenumberSettings& s) {
        s.m_Start = 10;
        s.m_Increment = 10;
    };
    // In "G70 P1 Q2", N1 is on the third line and N2 on the fifth, so the references become P3 Q5.
    // A reference whose block is missing or found twice keeps its text, while the other one on the
    // line is still rewritten. A value that is missing or beyond 64 bits is looked up as 0 and can
    // therefore match N0.
    const struct {
        const char* name;
        std::u16string_view in;
        Settings settings;
        std::u16string_view expected;
        // One warning is reported at most: a missing block comes before a double one, and a double
        // one before a created duplicate.
        RenumberWarning warning;
        // Counted from 0. For a missing or double block it is the cycle's line; for a created
        // duplicate it is the line that received the number, as where N5 turns into N2 while "%N2"
        // already has it.
        std::size_t line;
    } cases[] = {
        {"referenced blocks are numbered even on skipped lines", u"!G71 P100 Q200\nN100 G0 X1\n%N200 G1 X2", tens,
         u"!G71 P10 Q20\nN10 G0 X1\nN20 %G1 X2", RenumberWarning::None, 0},
        {"a cycle after its blocks", u"N5 X1\nN6 X2\nG71 P5 Q6", Defaults, u"N1 X1\nN2 X2\nN3 G71 P1 Q2",
         RenumberWarning::None, 0},
        {"a reference before the cycle's G is none", u"P100 G71 Q200\nN100 X1\nN200 X2", Defaults,
         u"N1 P100 G71 Q3\nN2 X1\nN3 X2", RenumberWarning::None, 0},
        {"a later G ends the cycle on its line", u"G71 G1 P100\nN100 X1", Defaults, u"N1 G71 G1 P100\nN2 X1",
         RenumberWarning::None, 0},
        {"every cycle G70 to G73", u"G70 P1 Q2\nG72 P1 Q2\nN1 X1\nG73 P1 Q2\nN2 X2", Defaults,
         u"N1 G70 P3 Q5\nN2 G72 P3 Q5\nN3 X1\nN4 G73 P3 Q5\nN5 X2", RenumberWarning::None, 0},
        {"a referenced N on the cycle's own line", u"G71 N5 P5 Q5", Defaults, u"N1 G71 P1 Q1",
         RenumberWarning::None, 0},
        {"a reference with no block keeps its text", u"G71 P100 Q200\nN200 X1", Defaults,
         u"N1 G71 P100 Q2\nN2 X1", RenumberWarning::NonexistentBlock, 0},
        {"the last missing reference is named", u"G71 P7\nG71 P8\nX1", Defaults, u"N1 G71 P7\nN2 G71 P8\nN3 X1",
         RenumberWarning::NonexistentBlock, 1},
        {"a reference without a value reads 0", u"G71 P- Q+\nN1 X1", Defaults, u"N1 G71 P- Q+\nN2 X1",
         RenumberWarning::NonexistentBlock, 0},
        {"a reference without a value finds N0", u"N0 X0\nG71 P- Q1", Defaults, u"N1 X0\nN2 G71 P1 Q1",
         RenumberWarning::NonexistentBlock, 1},
        {"a reference beyond 64 bits", u"N0 X0\nG71 P99999999999999999999", Defaults,
         u"N1 X0\nN2 G71 P1", RenumberWarning::None, 0},
        {"a block number found twice", u"G70 P100 Q300\nN100 X1\nN100 X2\nN300 X3", Defaults,
         u"N1 G70 P100 Q4\nN2 X1\nN3 X2\nN4 X3", RenumberWarning::MultipleBlocks, 0},
        {"a missing block wins over a double one", u"G70 P100 Q300\nN100 X1\nN100 X2", Defaults,
         u"N1 G70 P100 Q300\nN2 X1\nN3 X2", RenumberWarning::NonexistentBlock, 0},
        {"a new number that an unchanged block already has", u"G71 P5 Q5\nN5 X1\n%N2 X3\nX4", Defaults,
         u"N1 G71 P2 Q2\nN2 X1\n%X3\nN3 X4", RenumberWarning::DuplicateCreated, 1},
        {"unless a numbered line holds that block number last", u"G71 P5 Q5\nN5 X1\n%N2 X3\nN2 X4", Defaults,
         u"N1 G71 P2 Q2\nN2 X1\n%X3\nN3 X4", RenumberWarning::None, 0},
        {"the same without cycles warns of nothing", u"G1 P5 Q5\nN5 X1\n%N2 X3\nX4", Defaults,
         u"N1 G1 P5 Q5\nN2 X1\n%X3\nN3 X4", RenumberWarning::None, 0},
        {"a double block wins over a created duplicate", u"G71 P5 Q9\nN5 X1\n%N2 X3\nN9\nN9", Defaults,
         u"N1 G71 P2 Q9\nN2 X1\n%X3\nN3 \nN4 ", RenumberWarning::MultipleBlocks, 0},
    };
    for (const auto& c : cases) {
        RenumberSettings settings;
        c.settings(settings);
        const RenumberResult result = Renumber(c.in, settings);
        EXPECT_EQ(test::Narrow(result.text), test::Narrow(c.expected)) << c.name;
        EXPECT_EQ(result.warning, c.warning) << c.name;
        // Without a warning the line has no meaning, so the 0 in those rows is not compared.
        if (c.warning != RenumberWarning::None) {
            EXPECT_EQ(result.warningLine, c.line) << c.name;
        }
    }
}

TEST(Renumber, WarningTextsNameTheLineFromOne)
{
    EXPECT_EQ(RenumberWarningText(RenumberWarning::None, 3), "");
    EXPECT_EQ(RenumberWarningText(RenumberWarning::NonexistentBlock, 0),
              "Canned cycle on line 1 referenced a nonexistent block. Please revise all canned cycles manually.");
    EXPECT_EQ(RenumberWarningText(RenumberWarning::MultipleBlocks, 41),
              "Canned cycle on line 42 referenced a block number that was found multiple times. Please revise all "
              "canned cycles manually.");
    EXPECT_EQ(RenumberWarningText(RenumberWarning::DuplicateCreated, 6),
              "Renumbering on line 7 created a duplicate of an existing block number. Canned cycles may now be "
              "inaccurate. Please revise all canned cycles manually.");
}

// Each value moves to the nearest limit: 1000 digits to 30, a start of -5 to 0, an increment of 0
// to 1. The two numbers are therefore 0 and 1, each 30 digits wide.
TEST(Renumber, SettingsOutsideTheDialogsRangesAreHeldToThem)
{
    RenumberSettings settings;
    settings.m_Digits = 1000;
    settings.m_Start = -5;
    settings.m_Increment = 0;
    EXPECT_EQ(test::Narrow(Renumber(u"X1\nX2", settings).text),
              std::string("N") + std::string(30, '0') + "X1\nN" + std::string(29, '0') + "1X2");
}

TEST(Renumber, ManyLinesFromTheLargestStartStayIn64Bits)
{
    std::u16string text;
    for (int i = 0; i < 100'000; ++i)
        text += u"X1\n";
    text += u"M30";
    RenumberSettings settings;
    settings.m_Start = 2147483647;
    settings.m_Increment = 2147483647;
    const RenumberResult result = Renumber(text, settings);
    const std::size_t last = result.text.rfind(u'\n');
    // Has to stop the test: npos + 1 wraps to 0, and the comparison below would then take the
    // whole program as the last line.
    ASSERT_NE(last, std::u16string::npos);
    // 2147483647 * 100001, far beyond 32 bits
    EXPECT_EQ(test::Narrow(result.text.substr(last + 1)), "N214750512183647M30");
}

// An N word stays when a cycle's P or Q names its number, by the same idea of a reference as in
// renumbering: "G1 P100" protects nothing.
TEST(RemoveBlockNumbers, DropsEveryNWordButTheCyclesReferences)
{
    // The blanks after a dropped N go with it when a word follows, so "N1 N2 G1 N3 X1" becomes "G1
    // X1". At the end of a line they stay: "G1 N5" with two blanks behind it keeps three. A line
    // that held just an N becomes empty but is not deleted, so the line count stays the same.
    const struct {
        const char* name;
        std::u16string_view in;
        std::u16string_view expected;
    } cases[] = {
        {"a numbered line", u"N10 G01 X1", u"G01 X1"},
        {"without blanks", u"N10G01X1", u"G01X1"},
        {"referenced blocks stay", u"G71 P100 Q200\nN100 X1\nN150 X2\nN200 X3", u"G71 P100 Q200\nN100 X1\nX2\nN200 X3"},
        {"on the cycle's own line", u"G72 N100 P100", u"G72 N100 P100"},
        {"a cycle after its blocks", u"N100 X1\nN110 X2\nG71 P100 Q100", u"N100 X1\nX2\nG71 P100 Q100"},
        {"references outside a cycle are none", u"G1 P100\nN100", u"G1 P100\n"},
        {"N words without a value", u"N- G1\nN. X1", u"G1\nX1"},
        {"every N of a line", u"N1 N2 G1 N3 X1", u"G1 X1"},
        {"blanks before the first word go, after the last N stay", u"  G1 N5  ", u"G1   "},
        {"block skip", u"/N10 G1", u"/G1"},
        {"comments keep theirs", u"(N10) N20 G1", u"(N10) G1"},
        {"lines of blanks and empty lines", u"  \n\nN5", u"  \n\n"},
        {"an empty program", u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test::Narrow(Remove(c.in)), test::Narrow(c.expected)) << c.name;
}

}  // namespace
}  // namespace ovra
