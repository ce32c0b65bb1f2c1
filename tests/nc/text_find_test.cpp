// Finding text, Replace All and the address-word search of the document,
// with the line matcher under them.
#include "nc/text_edit_document.h"
#include "nc/text_matcher.h"

#include "tests/nc/document_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace ovra {
namespace {

using test::LinesOf;
using test::SetText;
using test::TextOf;
using test::Wide;
using ::testing::ElementsAre;

// Default for the last line of a search. No line number is greater, so the text itself is the
// limit.
constexpr std::size_t kAllLines = std::numeric_limits<std::size_t>::max();

// With the defaults a search runs forward, folds case and accepts matches inside words, so a case
// names just the switches it changes.
struct Options {
    bool backward = false;
    bool match_case = false;
    bool whole_word = false;
};

// The match's start as "line:column", or "none".
std::string Find(const TextEditDocument& document, TextPosition from, std::u16string_view text, Options options,
                 std::size_t first_line = 0, std::size_t last_line = kAllLines)
{
    // FindText moves the position it is given to the start of the match, so it gets a variable of
    // its own, which is then turned into the result string.
    TextPosition at = from;
    if (!document.FindText(at, text, options.backward, options.match_case, options.whole_word, first_line, last_line,
                           kSearchWordCharacters))
        return "none";
    EXPECT_EQ(at.hint, -1);
    return std::to_string(at.line) + ":" + std::to_string(at.column);
}

// The start column means different things in the two directions. Forward, a match may begin at it.
// Backward, a match must begin before it but may reach past it: in "G1 X1 G1" the search from 7
// finds the match at 6, which ends at 8, while the search from 6 goes on to the one at 0.
TEST(TextFind, OneLineCasesOfCaseWholeWordsAndDirection)
{
    // A whole word must have no word character on either side. In "X12 AX1 X1.5" the X1 at 0 is
    // followed by a 2 and the one at 5 comes after an A, but the one at 8 is followed by a point,
    // which is not in the set. Unlike letters and digits, the underscore is not in the set either.
    const struct {
        const char* name;
        const char* line;
        std::u16string text;
        std::size_t from;
        Options options;
        const char* expected;
    } cases[] = {
        {"case folded", "G0 X1 Y2", u"x1", 0, {}, "0:3"},
        {"match case refuses", "G0 X1 Y2", u"x1", 0, {.match_case = true}, "none"},
        {"match case takes", "G0 X1 Y2", u"X1", 0, {.match_case = true}, "0:3"},
        {"whole word skips X12 and AX1, takes X1.5", "X12 AX1 X1.5", u"x1", 0, {.whole_word = true}, "0:8"},
        {"without whole word X12 counts", "X12 AX1 X1.5", u"x1", 0, {}, "0:0"},
        {"whole word at the line's end", "G10 XG1 G1", u"G1", 0, {.whole_word = true}, "0:8"},
        {"AA from 0", "AAAA", u"AA", 0, {}, "0:0"},
        {"AA from after the first", "AAAA", u"AA", 2, {}, "0:2"},
        {"AA from the end", "AAAA", u"AA", 4, {}, "none"},
        {"AA overlapping start", "AAAA", u"AA", 1, {}, "0:1"},
        {"backward from right after a match", "G1 X1 G1", u"G1", 8, {.backward = true}, "0:6"},
        {"backward from a match's start", "G1 X1 G1", u"G1", 6, {.backward = true}, "0:0"},
        {"backward from inside a match", "G1 X1 G1", u"G1", 7, {.backward = true}, "0:6"},
        {"backward whole word", "G1 G10 XG1", u"G1", 10, {.backward = true, .whole_word = true}, "0:0"},
        {"empty text forward: at once", "ABC", u"", 1, {}, "0:1"},
        {"empty text backward: one back", "ABC", u"", 2, {.backward = true}, "0:1"},
        {"empty text at the start, backward", "ABC", u"", 0, {.backward = true}, "none"},
        {"a line break finds nothing", "A\nB", u"A\nB", 0, {}, "none"},
        {"longer than the line", "AB", u"ABC", 0, {}, "none"},
        {"column past the end is clamped", "AB", u"B", 99, {.backward = true}, "0:1"},
        {"Latin-1 letters fold", "N1 (\xC4NDERUNG)", u"\u00E4nderung", 0, {}, "0:4"},
        {"Latin-1 with case refuses", "N1 (\xC4NDERUNG)", u"\u00E4nderung", 0, {.match_case = true}, "none"},
        {"Kelvin sign folds to k", "K1", u"\u212A1", 0, {}, "0:0"},
        {"Kelvin sign with case", "K1", u"\u212A1", 0, {.match_case = true}, "none"},
        {"first unit with three folds", "X kK", u"k", 0, {}, "0:2"},
        {"underscore is no word character", "_G1_", u"G1", 0, {.whole_word = true}, "0:1"},
    };
    // In the Kelvin sign cases the search text holds a unit above 0xFF while the line does not. It
    // must still match when case is folded, because K, k and U+212A fold to the same character, so
    // the width of a search text alone cannot rule out a match.
    for (const auto& c : cases) {
        TextEditDocument document;
        document.DeleteContents();
        std::u16string line;
        // Turns each byte into the unit of the same value, which is how Latin-1 maps to Unicode.
        // The cast matters where char is signed: without it \xC4 would become 0xFFC4 and not
        // U+00C4.
        for (const char ch : std::string(c.line))
            line.push_back(static_cast<unsigned char>(ch));
        document.InsertText(line, false);
        EXPECT_EQ(Find(document, {0, c.from, -1}, c.text, c.options), c.expected) << c.name;
    }
}

TEST(TextFind, WideLinesFoldAndMatchAsLatin1LinesDo)
{
    // A unit above 0xFF makes the line's block UTF-16.
    TextEditDocument document;
    SetText(document, "");
    document.InsertText(u"\u03A3 G1 \u00C4X1\n(\u0394) x1 G1", false);
    EXPECT_EQ(Find(document, {0, 0, -1}, u"\u03C3 g1", {}), "0:0");
    EXPECT_EQ(Find(document, {0, 0, -1}, u"\u00E4x1", {}), "0:5");
    EXPECT_EQ(Find(document, {0, 0, -1}, u"\u00E4x1", {.match_case = true}), "none");
    EXPECT_EQ(Find(document, {0, 1, -1}, u"x1", {.whole_word = true}), "0:6") << "Ä is no word character";
    EXPECT_EQ(Find(document, {0, 7, -1}, u"x1", {.whole_word = true}), "1:4");
    EXPECT_EQ(Find(document, {0, 1, -1}, u"X1", {.match_case = true}), "0:6");
    EXPECT_EQ(Find(document, {1, 99, -1}, u"\u03B4", {.backward = true}), "1:1");
    EXPECT_EQ(Find(document, {1, 0, -1}, u"g1", {.backward = true}), "0:2");
}

TEST(TextFind, LinesAndTheirLimits)
{
    // With at most two lines to a block, the five lines need three blocks or more, so the searches
    // below cross block edges in both directions.
    TextEditDocument document(LineStoreLimits{.maxLines = 2, .maxUnits = 16});
    SetText(document, "G1\nX1\nG1 Y1\nZ1\nG1");
    EXPECT_EQ(Find(document, {0, 1, -1}, u"G1", {}), "2:0");
    EXPECT_EQ(Find(document, {2, 1, -1}, u"G1", {}), "4:0");
    EXPECT_EQ(Find(document, {0, 1, -1}, u"G1", {}, 0, 1), "none") << "past the last line";
    EXPECT_EQ(Find(document, {3, 0, -1}, u"G1", {}, 0, 2), "none") << "starts after the last line";
    EXPECT_EQ(Find(document, {4, 0, -1}, u"G1", {.backward = true}), "2:0") << "column 0 steps to the line before";
    EXPECT_EQ(Find(document, {4, 0, -1}, u"G1", {.backward = true}, 3), "none") << "below the first line";
    EXPECT_EQ(Find(document, {0, 0, -1}, u"G1", {.backward = true}), "none");
    EXPECT_EQ(Find(document, {0, 0, -1}, u"", {}), "0:0");

    TextEditDocument empty;   // never opened: no lines at all
    // An empty text is found at once where there is a line, as just above, but without lines there
    // is no place to report.
    EXPECT_EQ(Find(empty, {0, 0, -1}, u"", {}), "none");
}

TEST(TextFind, AMatchNearTheEndOfAMegabyteLine)
{
    TextEditDocument document;
    std::u16string line(1 << 20, u'A');
    // The line now ends in G1, a blank and two A, with nothing but A in front, so G stands five
    // units before the end.
    line.replace(line.size() - 5, 3, u"G1 ");
    document.DeleteContents();
    document.InsertText(line, false);
    EXPECT_EQ(Find(document, {0, 0, -1}, u"g1", {.whole_word = true}), "none") << "AG1 is one word";
    EXPECT_EQ(Find(document, {0, 0, -1}, u"g1", {}), "0:" + std::to_string(line.size() - 5));
    // The two A before the G belong to this match, so it starts two columns before the G: 5 + 2 =
    // 7 from the end.
    EXPECT_EQ(Find(document, {0, line.size(), -1}, u"aag", {.backward = true}),
              "0:" + std::to_string(line.size() - 7));
}

// --- Replace All ---------------------------------------------------------------------

struct ReplaceCase {
    const char* name;
    const char* text;
    TextPosition anchor, caret;
    std::u16string find, replacement;
    Options options;
    // With a count of 0 the test also expects the document to be unmodified and to have nothing to
    // undo.
    std::size_t expected_count;
    const char* expected_text;
};

// A match is replaced if it lies wholly inside the selection. In "G1 G1 G1" with the selection
// ending at column 7, the last match covers 6 to 8 and stays; with the selection starting at 1,
// the first one, from 0 to 2, stays.
TEST(TextReplaceAll, MatchesInsideTheSelectionOnly)
{
    const ReplaceCase cases[] = {
        {"every match", "G1 G1 G1", {0, 0}, {0, 8}, u"G1", u"G01", {}, 3, "G01 G01 G01"},
        {"caret before anchor", "G1 G1 G1", {0, 8}, {0, 0}, u"G1", u"G01", {}, 3, "G01 G01 G01"},
        {"a match past the end stays", "G1 G1 G1", {0, 0}, {0, 7}, u"G1", u"G01", {}, 2, "G01 G01 G1"},
        {"a match before the start stays", "G1 G1 G1", {0, 1}, {0, 8}, u"G1", u"G01", {}, 2, "G1 G01 G01"},
        {"replacement holding the text", "AAA", {0, 0}, {0, 3}, u"A", u"AA", {}, 3, "AAAAAA"},
        {"whole word skips G10 and XG1", "G1 G10 XG1 G1", {0, 0}, {0, 13}, u"G1", u"G2", {.whole_word = true}, 2,
         "G2 G10 XG1 G2"},
        {"case folded", "g1 G1", {0, 0}, {0, 5}, u"G1", u"G2", {}, 2, "G2 G2"},
        {"match case", "g1 G1", {0, 0}, {0, 5}, u"G1", u"G2", {.match_case = true}, 1, "g1 G2"},
        {"across lines", "G1 A\nG1 B\nC G1", {0, 3}, {2, 3}, u"G1", u"G01", {}, 1, "G1 A\nG01 B\nC G1"},
        {"whole lines", "G1 A\nB\nC G1", {0, 0}, {2, 4}, u"G1", u"", {}, 2, " A\nB\nC "},
        {"nothing matches", "G1 A", {0, 0}, {0, 4}, u"G2", u"G3", {}, 0, "G1 A"},
        {"no selection", "G1 A", {0, 0}, {0, 0}, u"G1", u"G3", {}, 0, "G1 A"},
        {"empty find text", "G1 A", {0, 0}, {0, 4}, u"", u"G3", {}, 0, "G1 A"},
        {"a line break finds nothing", "G1\nA", {0, 0}, {1, 1}, u"G1\nA", u"X", {}, 0, "G1\nA"},
        {"replacement with a line break", "G1 A", {0, 0}, {0, 4}, u"G1", u"G1\nG2", {}, 1, "G1\nG2 A"},
    };
    for (const ReplaceCase& c : cases) {
        TextEditDocument document;
        SetText(document, c.text);
        document.SetAnchor(c.anchor);
        document.SetCaret(c.caret);
        const std::size_t count = document.ReplaceAll(c.find, c.replacement, c.options.match_case,
                                                      c.options.whole_word, true, kSearchWordCharacters);
        EXPECT_EQ(count, c.expected_count) << c.name;
        EXPECT_EQ(TextOf(document), c.expected_text) << c.name;
        if (count == 0) {
            EXPECT_FALSE(document.IsModified()) << c.name;
            EXPECT_FALSE(document.CanUndo()) << c.name;
            continue;
        }
        EXPECT_EQ(document.GetUndoHistory().records.size(), 1u) << c.name << ": one edit";
        // The anchor ends up on the earlier end of the range even if the caret was there before,
        // so a selection made backwards comes back running forwards.
        EXPECT_EQ(document.Anchor(), std::min(c.anchor, c.caret)) << c.name << ": the range is selected";
        document.Undo();
        EXPECT_EQ(TextOf(document), c.text) << c.name << ": one undo reverts it";
    }
}

TEST(TextReplaceAll, TheRebuiltRangeIsSelectedWithTheCaretAtItsEnd)
{
    TextEditDocument document;
    SetText(document, "N1 G1 X1\nN2 G1 X2\nN3");
    document.SetAnchor({0, 3, -1});
    document.SetCaret({1, 5, -1});
    // Both G1 lie inside the range; the second ends exactly at the caret's column 5 and still
    // counts. The last false asks for no undo record, which the final check relies on.
    EXPECT_EQ(document.ReplaceAll(u"g1", u"G01", false, false, false, kSearchWordCharacters), 2u);
    EXPECT_THAT(LinesOf(document), ElementsAre("N1 G01 X1", "N2 G01 X2", "N3"));
    EXPECT_EQ(document.Anchor(), (TextPosition{0, 3, -1}));
    EXPECT_EQ(document.Caret(), (TextPosition{1, 6, -1}));
    EXPECT_FALSE(document.CanUndo()) << "not recorded when not asked";
}

TEST(TextReplaceAll, AcrossSmallBlocks)
{
    // Blocks of two lines: the result is stitched over block edges.
    TextEditDocument document(LineStoreLimits{.maxLines = 2, .maxUnits = 16});
    std::string text;
    std::string expected;
    for (int i = 0; i < 9; ++i) {
        // The line feed goes in front of a line and not in front of the first, so there are nine
        // lines and no empty tenth. The std::string around "N" is needed: two character pointers
        // cannot be added.
        text += (i ? "\n" : "") + std::string("N") + std::to_string(i) + " G01 X1 G01";
        expected += (i ? "\n" : "") + std::string("N") + std::to_string(i) + " G1 X1 G1";
    }
    SetText(document, text);
    // Leaves the caret at the top and the anchor at the end, so the replacement also has to cope
    // with a backward selection.
    document.SelectAll();
    // Nine lines with two matches each make 18, so a match lost or counted twice at a block edge
    // would show.
    EXPECT_EQ(document.ReplaceAll(u"G01", u"G1", true, true, true, kSearchWordCharacters), 18u);
    EXPECT_EQ(TextOf(document), expected);
    document.Undo();
    EXPECT_EQ(TextOf(document), text);
}

// A program of several MB takes the large-buffer road (its result and undo
// record reserved whole, with huge pages asked for): the same text, one
// record of the removed and the inserted text, undone and redone exactly.
TEST(TextReplaceAll, AProgramOfSeveralMegabytes)
{
    std::string text, expected;
    // A line with a six-digit number takes 23 characters and a line feed, so the whole text comes
    // to nearly 7 million characters.
    for (int i = 0; i < 300'000; ++i) {
        const std::string number = std::to_string(i);
        text += (i ? "\nN" : "N") + number + " G01 X" + number + " g01";
        expected += (i ? "\nN" : "N") + number + " G1 X" + number + " G1";
    }
    TextEditDocument document;
    SetText(document, text);
    document.SelectAll();
    // Each of the 300,000 lines holds one G01 and one g01. Case is folded here, so both count,
    // which makes 600,000, and both become an upper-case G1.
    EXPECT_EQ(document.ReplaceAll(u"G01", u"G1", false, false, true, kSearchWordCharacters), 600'000u);
    EXPECT_EQ(TextOf(document), expected);
    const UndoHistory& history = document.GetUndoHistory();
    ASSERT_EQ(history.records.size(), 1u);
    // The record holds the whole range before and after and not 600,000 separate pieces, so one
    // Undo or Redo exchanges one complete text for the other.
    EXPECT_EQ(history.records[0].removed, Wide(text));
    EXPECT_EQ(history.records[0].inserted, Wide(expected));
    document.Undo();
    EXPECT_EQ(TextOf(document), text);
    document.Redo();
    EXPECT_EQ(TextOf(document), expected);
}

// --- address words ---------------------------------------------------------------------

TEST(TextFindAddressWord, NextAndPreviousToolWords)
{
    TextEditDocument document;
    SetText(document, "N10 T0101 M6\nG0 X1 (T0404)\n/T0303 t5\nT 0202 G1");
    const struct {
        TextPosition from;
        bool backward;
        const char* expected;   // "line:column+length"
    } cases[] = {
        {{0, 0}, false, "0:4+5"},
        {{0, 4}, false, "0:4+5"},   // at the column counts forward
        {{0, 5}, false, "2:1+5"},   // block skip off: the word after "/"; not the comment
        {{2, 2}, false, "3:0+6"},   // blanks after the letter belong to the word
        {{3, 1}, false, "none"},
        {{3, 9}, true, "3:0+6"},
        {{3, 0}, true, "2:1+5"},    // before the column only
        {{2, 1}, true, "0:4+5"},
        {{0, 4}, true, "none"},
    };
    for (const auto& c : cases) {
        // FindAddressWord moves the position to the start of the word and gives the length
        // separately, so it works on a copy of the case's start.
        TextPosition at = c.from;
        std::size_t length = 0;
        std::string got = "none";
        if (document.FindAddressWord(at, u'T', c.backward, length))
            got = std::to_string(at.line) + ":" + std::to_string(at.column) + "+" + std::to_string(length);
        EXPECT_EQ(got, c.expected) << c.from.line << ":" << c.from.column << (c.backward ? " backward" : "");
    }
    TextEditDocument empty;
    TextPosition at;
    std::size_t length = 0;
    EXPECT_FALSE(empty.FindAddressWord(at, u'T', false, length));
}

// --- bookmarks through whole-program tools ---------------------------------------------

TEST(TextBookmarks, CompressKeepsOnlyTheFirstLinesBookmark)
{
    TextEditDocument document;
    SetText(document, "N10 G1 X1\nN20 G1 X2\nN30 M30");
    document.SetLineFlags(0, LineBookmark);
    document.SetLineFlags(2, LineBookmark);
    document.Compress(true);
    EXPECT_EQ(document.GetLine(0).flags & LineBookmark, LineBookmark);
    EXPECT_EQ(document.GetLine(2).flags & LineBookmark, 0);
}

}  // namespace
}  // namespace ovra
