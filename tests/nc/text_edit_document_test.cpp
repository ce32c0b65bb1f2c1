/*
 * Exercises the parts of TextEditDocument that the editing keys build on: clamping positions,
 * converting them to offsets, reading the selection, inserting and deleting, line flags, undo
 * records and observer calls. Anchor and caret are the state these share: a test loads lines and
 * sets the two, then an edit works on the range between them and leaves both at one place. Where
 * the hint matters, positions are compared as strings that include it.
 */
#include "nc/text_edit_document.h"

#include "tests/nc/document_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

namespace ovra {
namespace {

using test::LinesOf;
using test::Narrow;
using test::SetText;
using test::Wide;
using ::testing::ElementsAre;

// Prints the hint along with line and column, so an expected value such as {0, 3, 7} pins all
// three members and a failure shows them.
std::string Describe(const TextPosition& p)
{
    return "{" + std::to_string(p.line) + ", " + std::to_string(p.column) + ", " + std::to_string(p.hint) + "}";
}

// Construction leaves the document without lines. OnNewDocument adds the one empty line, and this
// neither sets the modified flag nor leaves anything to undo.
TEST(TextEditDocument, NewDocumentHasOneEmptyLineAndNothingToUndo)
{
    TextEditDocument document;
    EXPECT_EQ(document.LineCount(), 0u);   // constructed, never opened
    EXPECT_TRUE(document.OnNewDocument());
    EXPECT_THAT(LinesOf(document), ElementsAre(""));
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(document.CanUndo());
    EXPECT_EQ(Describe(document.Caret()), "{0, 0, -1}");
}

// Two rules meet here. A column too large for an earlier line is cut to the line's length, and the
// hint stays. A position at or beyond the end of the whole text becomes that end with the hint -1.
// The text ends at {2, 5}, so {2, 5, 5} loses its hint although it needs no move.
TEST(TextEditDocument, ClampKeepsPlacesInsideTheTextAndMovesTheRestToItsEnd)
{
    TextEditDocument document;
    SetText(document, "abc\nde\nfghij");
    const struct { TextPosition in; const char* out; } cases[] = {
        {{0, 1, 7}, "{0, 1, 7}"},
        {{0, 999, 7}, "{0, 3, 7}"},       // past a line that is not the last: its end, hint kept
        {{1, 2, 5}, "{1, 2, 5}"},
        {{2, 4, 5}, "{2, 4, 5}"},
        {{2, 5, 5}, "{2, 5, -1}"},        // end of the last line is the end of the text
        {{2, 99, 5}, "{2, 5, -1}"},
        {{3, 0, 5}, "{2, 5, -1}"},        // past the last line
        {{1000, 0, 5}, "{2, 5, -1}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describe(document.ClampPosition(c.in)), c.out) << Describe(c.in);

    // Without lines there is no last line to clamp to, so the start position stands in for the end
    // of the text.
    TextEditDocument empty;
    EXPECT_EQ(Describe(empty.ClampPosition({4, 4, 4})), "{0, 0, -1}");
}

TEST(TextEditDocument, AnchorAndCaretSettersClampAndReturnThePreviousPlace)
{
    TextEditDocument document;
    SetText(document, "abc\nde");
    EXPECT_EQ(Describe(document.SetCaret({0, 2, 3})), "{0, 0, -1}");
    // The return value is the place before the call, {0, 2, 3}; the clamped new place has to be
    // read with Caret().
    EXPECT_EQ(Describe(document.SetCaret({9, 9, 3})), "{0, 2, 3}");
    EXPECT_EQ(Describe(document.Caret()), "{1, 2, -1}");
    // The two SetCaret calls left the anchor alone, so its previous place is still the start of
    // the text.
    EXPECT_EQ(Describe(document.SetAnchor({0, 999, 4})), "{0, 0, -1}");
    EXPECT_EQ(Describe(document.Anchor()), "{0, 3, 4}");
    // MoveTo sets both ends, hint included, and so leaves nothing selected.
    document.MoveTo({1, 1, 2});
    EXPECT_EQ(Describe(document.Anchor()), "{1, 1, 2}");
    EXPECT_EQ(Describe(document.Caret()), "{1, 1, 2}");
}

TEST(TextEditDocument, OffsetCountsEachLineBreakAsOneCharacter)
{
    TextEditDocument document;
    SetText(document, "abc\n\nxy");
    const struct { TextPosition in; std::size_t offset; } cases[] = {
        {{0, 0}, 0}, {{0, 3}, 3}, {{1, 0}, 4}, {{2, 1}, 6}, {{2, 2}, 7}, {{0, 99}, 3}, {{7, 7}, 7},
    };
    for (const auto& c : cases) {
        TextPosition p = c.in;
        EXPECT_EQ(document.OffsetOf(p), c.offset) << Describe(c.in);
        // OffsetOf has clamped p in place: {0, 99} is now {0, 3}, which is what the way back from
        // offset 3 must give. Comparing with c.in would fail for such positions.
        EXPECT_EQ(document.PositionAtOffset(c.offset), p) << c.offset;
    }
    // The text has 7 characters, so an offset of 100 is answered with its end.
    EXPECT_EQ(Describe(document.PositionAtOffset(100)), "{2, 2, -1}");
}

// The separator is put where a line break is crossed and nowhere else. From {0, 5} to {1, 0} the
// selection holds the break alone, so the result is just the separator.
TEST(TextEditDocument, SelectedTextJoinsLinesWithTheSeparator)
{
    TextEditDocument document;
    SetText(document, "first\nmiddle\nlast line");
    const struct { TextPosition anchor, caret; const char* separator; const char* text; } cases[] = {
        {{0, 1}, {0, 4}, "\n", "irs"},
        {{0, 4}, {0, 1}, "\n", "irs"},                          // either direction
        {{0, 2}, {2, 4}, "\n", "rst\nmiddle\nlast"},             // head of the last line only
        {{2, 4}, {0, 2}, "\r\n", "rst\r\nmiddle\r\nlast"},
        {{0, 5}, {1, 0}, "\n", "\n"},
    };
    for (const auto& c : cases) {
        document.SetAnchor(c.anchor);
        document.SetCaret(c.caret);
        // GetSelectedText appends to the string it is given, so the text already in it must
        // survive.
        std::u16string out = u"kept:";
        document.GetSelectedText(out, Wide(c.separator));
        EXPECT_EQ(Narrow(out), std::string("kept:") + c.text);
        // The same text written into a buffer of its own (the clipboard's).
        std::u16string buffer(document.SelectedTextSize(std::strlen(c.separator)) + 1, u'#');
        // The buffer is one unit longer than SelectedTextSize says and filled with #. The last #
        // must survive, which shows that the size is exact and that no terminating zero is
        // written. The size depends on the separator: with CR and LF the fourth case needs 3 + 2 +
        // 6 + 2 + 4 = 17 units.
        document.CopySelectedText(buffer.data(), Wide(c.separator));
        EXPECT_EQ(Narrow(buffer), std::string(c.text) + "#");
    }
    // Joins anchor and caret, so nothing is selected and the string must be left as it was.
    document.MoveTo({1, 2});
    std::u16string out = u"unchanged";
    document.GetSelectedText(out, u"\n");
    EXPECT_EQ(Narrow(out), "unchanged");
}

// Replace All and the rewriting tools hand their text over to the undo
// record; the text, the record and undo and redo are as with InsertText.
TEST(TextEditDocument, InsertTextRecordedIsInsertTextRecordingWithoutTheCopy)
{
    // Covers a range replaced forwards, one replaced backwards, an insertion without a selection,
    // and an empty text, which amounts to a plain deletion of the selected "irs".
    const struct { TextPosition anchor, caret; const char* text; } cases[] = {
        {{0, 2}, {2, 4}, "X\nY"},
        {{2, 9}, {0, 0}, "whole\nnew\ntext"},
        {{1, 3}, {1, 3}, "typed"},
        {{0, 1}, {0, 4}, ""},
    };
    for (const auto& c : cases) {
        // Two documents start out alike and take the same edit by the two methods. The one edited
        // with InsertText then supplies the expected text and record for the other.
        TextEditDocument copied, taken;
        for (TextEditDocument* document : {&copied, &taken}) {
            SetText(*document, "first\nmiddle\nlast line");
            document->SetAnchor(c.anchor);
            document->SetCaret(c.caret);
        }
        copied.InsertText(Wide(c.text), true);
        taken.InsertTextRecorded(Wide(c.text));
        EXPECT_EQ(LinesOf(taken), LinesOf(copied)) << c.text;
        EXPECT_EQ(Describe(taken.Caret()), Describe(copied.Caret())) << c.text;
        EXPECT_TRUE(taken.IsModified());
        const UndoHistory& a = copied.GetUndoHistory();
        const UndoHistory& b = taken.GetUndoHistory();
        // Asserted and not merely expected, because records[0] is read right below and must exist.
        ASSERT_EQ(b.records.size(), 1u) << c.text;
        ASSERT_EQ(a.records.size(), 1u) << c.text;
        EXPECT_EQ(b.records[0].inserted, a.records[0].inserted) << c.text;
        EXPECT_EQ(b.records[0].removed, a.records[0].removed) << c.text;
        EXPECT_EQ(Describe(b.records[0].anchorBefore), Describe(a.records[0].anchorBefore)) << c.text;
        EXPECT_EQ(Describe(b.records[0].caretBefore), Describe(a.records[0].caretBefore)) << c.text;
        EXPECT_EQ(b.records[0].restoreSelection, a.records[0].restoreSelection) << c.text;
        // Undo and Redo work from the text handed to the record, so it must still be whole after
        // the document has taken the edit.
        taken.Undo();
        EXPECT_THAT(LinesOf(taken), ElementsAre("first", "middle", "last line")) << c.text;
        taken.Redo();
        EXPECT_EQ(LinesOf(taken), LinesOf(copied)) << c.text;
    }
}

TEST(TextEditDocument, SelectAllPutsTheCaretAtTheStart)
{
    TextEditDocument document;
    SetText(document, "G00\nM30");
    document.SelectAll();
    EXPECT_EQ(Describe(document.Caret()), "{0, 0, -1}");
    EXPECT_EQ(Describe(document.Anchor()), "{1, 3, -1}");
    // The selection runs backwards over the whole text, from {1, 3} to {0, 0}. Deleting it leaves
    // one empty line and not a document without lines.
    EXPECT_TRUE(document.DeleteSelection(true, true));
    EXPECT_THAT(LinesOf(document), ElementsAre(""));
}

// The text before the caret joins the first inserted piece and the text after it joins the last.
// Inserting X, a line feed and Y after the a of abc gives aX and Ybc, with the caret behind the Y
// at {1, 1}.
TEST(TextEditDocument, InsertTextSplitsAtLineFeedsOnly)
{
    const struct { const char* before; TextPosition at; const char* text; std::vector<std::string> after; const char* caret; } cases[] = {
        {"abc", {0, 1}, "X\nY", {"aX", "Ybc"}, "{1, 1, -1}"},
        {"abc", {0, 3}, "", {"abc"}, "{0, 3, -1}"},
        {"abc", {0, 0}, "\n", {"", "abc"}, "{1, 0, -1}"},
        {"abc", {0, 3}, "1\n2\n3\n", {"abc1", "2", "3", ""}, "{3, 0, -1}"},
        {"abc", {0, 2}, "x\ry", {"abx\ryc"}, "{0, 5, -1}"},        // CR is an ordinary character here
        {"a\nb", {1, 0}, "p\nq", {"a", "p", "qb"}, "{2, 1, -1}"},
    };
    for (const auto& c : cases) {
        TextEditDocument document;
        SetText(document, c.before);
        document.MoveTo(c.at);
        document.InsertText(Wide(c.text), false);
        EXPECT_EQ(LinesOf(document), c.after) << c.text;
        EXPECT_EQ(Describe(document.Caret()), c.caret) << c.text;
        EXPECT_EQ(document.Anchor(), document.Caret());
        // Holds for the empty insertion too: it changes no character and still marks the document
        // as modified.
        EXPECT_TRUE(document.IsModified());
    }
}

TEST(TextEditDocument, InsertIntoADocumentWithoutLinesMakesOne)
{
    TextEditDocument document;
    document.InsertText(u"G01", false);
    EXPECT_THAT(LinesOf(document), ElementsAre("G01"));
}

TEST(TextEditDocument, EditsKeepTheFlagsOfExistingLinesAndNewLinesStartClear)
{
    TextEditDocument document;
    SetText(document, "aa\nbb\ncc");
    for (std::size_t i = 0; i < 3; ++i)
        document.SetLineFlags(i, LineBookmark | LineChanged);

    document.MoveTo({0, 1});
    document.InsertText(u"1\n2\n3", false);   // aa -> a1 / 2 / 3a
    ASSERT_THAT(LinesOf(document), ElementsAre("a1", "2", "3a", "bb", "cc"));
    EXPECT_EQ(document.GetLine(0).flags, LineBookmark | LineChanged);
    EXPECT_EQ(document.GetLine(1).flags, 0);
    EXPECT_EQ(document.GetLine(2).flags, 0);
    EXPECT_EQ(document.GetLine(3).flags, LineBookmark | LineChanged);

    // Deleting from line 3 to line 4 merges line 4 into 3: line 4's flags go.
    document.SetLineFlags(4, LineOnlyInFirst);
    document.SetAnchor({3, 1});
    document.SetCaret({4, 1});
    EXPECT_TRUE(document.DeleteSelection(false, false));
    EXPECT_THAT(LinesOf(document), ElementsAre("a1", "2", "3a", "bc"));
    EXPECT_EQ(document.GetLine(3).flags, LineBookmark | LineChanged);
    EXPECT_EQ(document.GetLine(7).flags, 0);   // past the end: the shared empty line
    EXPECT_EQ(Narrow(document.GetLine(7).text), "");
}

TEST(TextEditDocument, LineRangesAreClampedToTheText)
{
    TextEditDocument document;
    SetText(document, "a\nb\nc");
    // The second number is the line after the last one, so {0, 3} gives three lines and {1, 1}
    // none. An end past the text is cut to it, and a range that starts past the text or runs
    // backwards is empty.
    const struct { std::size_t first, last; std::string lines; } cases[] = {
        {0, 3, "abc"}, {1, 3, "bc"}, {2, 99, "c"}, {5, 9, ""}, {2, 1, ""}, {1, 1, ""},
    };
    for (const auto& c : cases) {
        std::string lines;
        for (const TextLine& line : document.Lines(c.first, c.last))
            lines += Narrow(line.text);
        EXPECT_EQ(lines, c.lines) << c.first << ".." << c.last;
        // Each line holds one character, so the length of the expected string is also the expected
        // number of lines.
        EXPECT_EQ(document.Lines(c.first, c.last).size(), c.lines.size()) << c.first << ".." << c.last;
    }
}

// Deleting from {0, 2} to {1, 1} joins ab with yz. Both ends then take the whole position of the
// start, its hint 11 included; the 22 of the later end is dropped.
TEST(TextEditDocument, DeleteSelectionCollapsesToTheStartWithItsHint)
{
    TextEditDocument document;
    SetText(document, "abcdef\nxyz");
    document.SetCaret({0, 2, 11});
    document.SetAnchor({1, 1, 22});
    EXPECT_TRUE(document.DeleteSelection(false, false));
    EXPECT_THAT(LinesOf(document), ElementsAre("abyz"));
    EXPECT_EQ(Describe(document.Caret()), "{0, 2, 11}");
    EXPECT_EQ(Describe(document.Anchor()), "{0, 2, 11}");
}

TEST(TextEditDocument, DeleteWithoutSelectionDoesNothingAndRecordsNothing)
{
    TextEditDocument document;
    SetText(document, "abc");
    document.MoveTo({0, 1});
    // The return value says whether something was removed. Without a selection it is false, and
    // asking for a record makes no difference.
    EXPECT_FALSE(document.DeleteSelection(true, true));
    EXPECT_FALSE(document.CanUndo());
    EXPECT_FALSE(document.IsModified());
}

TEST(TextEditDocument, RecordedEditsKeepWhatUndoNeeds)
{
    TextEditDocument document;
    SetText(document, "abc\ndef");
    document.SetAnchor({1, 1, 4});
    document.SetCaret({0, 2, 9});
    // The insertion replaces the selection, so one record holds both halves: the Z put in and the
    // "c\nd" taken out, where a line feed stands for the line break. Anchor and caret are kept as
    // they were, with their hints 4 and 9, so undo can select the text again.
    document.InsertText(u"Z", true);
    // Bound as a reference, so the second edit below shows up in it without another call.
    const UndoHistory& history = document.GetUndoHistory();
    ASSERT_EQ(history.records.size(), 1u);
    const UndoRecord& record = history.records[0];
    EXPECT_EQ(Narrow(record.inserted), "Z");
    EXPECT_EQ(Narrow(record.removed), "c\nd");
    EXPECT_EQ(Describe(record.anchorBefore), "{1, 1, 4}");
    EXPECT_EQ(Describe(record.caretBefore), "{0, 2, 9}");
    EXPECT_TRUE(record.restoreSelection);
    // With one edit made and none undone, the index stands behind the newest record.
    EXPECT_EQ(history.index, 1u);

    // The line is now abZef with the caret behind the Z, so moving the anchor to the start selects
    // abZ.
    document.SetAnchor({0, 0});
    // The first argument asks for a record and the second becomes its restoreSelection, so undoing
    // this deletion would bring abZ back without selecting it.
    EXPECT_TRUE(document.DeleteSelection(true, false));
    ASSERT_EQ(history.records.size(), 2u);
    EXPECT_EQ(Narrow(history.records[1].removed), "abZ");
    EXPECT_EQ(Narrow(history.records[1].inserted), "");
    EXPECT_FALSE(history.records[1].restoreSelection);
}

// Keeps the modified states in the order they arrive, so a test can see which way a change went
// and not just how many there were. Updates are merely counted.
class CountingObserver : public TextEditDocumentObserver {
public:
    void OnModifiedChanged(const TextEditDocument&, bool modified) override { changes.push_back(modified); }
    void OnUpdate(const TextEditDocument&) override { ++updates; }
    std::vector<bool> changes;
    int updates = 0;
};

TEST(TextEditDocument, ObserversHearModifiedChangesAndUpdatesFromOthers)
{
    TextEditDocument document;
    CountingObserver view, other;
    document.AddObserver(&view);
    document.AddObserver(&other);
    document.OnNewDocument();
    document.InsertText(u"a", false);
    document.InsertText(u"b", false);
    document.DeleteContents();
    // Observers hear of changes of the flag, not of edits. The first insertion sets it and the
    // second finds it set, so there is one true; DeleteContents clears it, giving the false.
    // OnNewDocument reports nothing because the flag was already clear.
    EXPECT_THAT(view.changes, ElementsAre(true, false));

    // The observer passed in is the one left out of the update. With nullptr nobody is left out,
    // so below the view hears its first update, while the removed observer stays at 1.
    document.UpdateAllViews(&view);
    EXPECT_EQ(view.updates, 0);
    EXPECT_EQ(other.updates, 1);
    document.RemoveObserver(&other);
    document.UpdateAllViews(nullptr);
    EXPECT_EQ(other.updates, 1);
    EXPECT_EQ(view.updates, 1);
}

}  // namespace
}  // namespace ovra
