/*
 * Takes a TextEditDocument through edits, then undoes and redoes them, comparing the text with
 * snapshots taken after the edits and, in places, the selection, the modified flag and the history
 * itself. SetText loads a starting text that cannot itself be undone, so the history counts from
 * there. Undo has to walk the snapshots backwards and Redo forwards, and a new edit after an undo
 * cuts off the redo. The tests build their own documents and share no state.
 */
#include "nc/text_edit_document.h"

#include "tests/nc/document_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace ovra {
namespace {

using test::LinesOf;
using test::SetText;
using test::TextOf;
using test::Wide;

// Keeps the two ends as they were set, not sorted: anchor {0, 4} with caret {0, 1} is a selection
// made backwards, and undo has to give it back that way round.
struct Selection {
    TextPosition anchor, caret;
};

Selection SelectionOf(const TextEditDocument& d)
{
    return {d.Anchor(), d.Caret()};
}

void ExpectSelection(const TextEditDocument& d, TextPosition anchor, TextPosition caret, const std::string& what)
{
    EXPECT_EQ(d.Anchor(), anchor) << what << ": anchor " << d.Anchor().line << "," << d.Anchor().column;
    EXPECT_EQ(d.Caret(), caret) << what << ": caret " << d.Caret().line << "," << d.Caret().column;
}

// Each edit runs on a fresh document; undo must restore the text and the
// selection it started from, redo the text and selection it ended with.
TEST(UndoHistory, UndoRestoresAndRedoReappliesEveryKindOfEdit)
{
    struct Case {
        const char* name;
        const char* text;
        TextPosition anchor, caret;
        std::function<void(TextEditDocument&)> edit;
        // Differs from the starting anchor and caret when the edit selects something else first
        // (SelectAll) or passes false as the second argument of DeleteSelection, so that undo
        // leaves a bare caret.
        Selection after_undo;
    };
    const Case cases[] = {
        {"typing over a selection", "abcdef\nxyz", {0, 4}, {0, 1},
         [](TextEditDocument& d) { d.InsertText(u"Q", true); }, {{0, 4}, {0, 1}}},
        {"typing over a selection of lines", "abcdef\nxyz\n123", {2, 1}, {0, 3},
         [](TextEditDocument& d) { d.InsertText(u"Q", true); }, {{2, 1}, {0, 3}}},
        {"insertion ending with a line feed", "abc\ndef", {0, 1}, {0, 1},
         [](TextEditDocument& d) { d.InsertText(u"x\ny\n", true); }, {{0, 1}, {0, 1}}},
        {"insertion at the end of the text", "abc", {0, 3}, {0, 3},
         [](TextEditDocument& d) { d.InsertText(u"\n\n", true); }, {{0, 3}, {0, 3}}},
        {"delete key without selection", "abc", {0, 1}, {0, 2},
         [](TextEditDocument& d) { d.DeleteSelection(true, false); }, {{0, 1}, {0, 1}}},
        {"deletion restoring the selection", "abc\ndef", {1, 2}, {0, 1},
         [](TextEditDocument& d) { d.DeleteSelection(true, true); }, {{1, 2}, {0, 1}}},
        {"whole-program replacement", "N10 G01\nN20 X1\n", {0, 0}, {0, 0},
         [](TextEditDocument& d) { d.SelectAll(); d.InsertText(u"N10G01\nN20X1\n", true); d.MoveTo({0, 0}); },
         {{2, 0, -1}, {0, 0}}},
    };
    for (const Case& c : cases) {
        TextEditDocument d;
        SetText(d, c.text);
        d.SetAnchor(c.anchor);
        d.SetCaret(c.caret);
        c.edit(d);
        const std::string edited = TextOf(d);
        const Selection after_edit = SelectionOf(d);
        // Cleared here so that the IsModified check below can be met only by Undo setting the flag
        // again.
        d.SetModifiedFlag(false);

        d.Undo();
        EXPECT_EQ(TextOf(d), c.text) << c.name;
        ExpectSelection(d, c.after_undo.anchor, c.after_undo.caret, c.name);
        EXPECT_TRUE(d.IsModified()) << c.name;
        // One undo has to use up the history, so replacing a selection counts as a single record,
        // not as a deletion plus an insertion.
        EXPECT_FALSE(d.CanUndo()) << c.name;
        EXPECT_TRUE(d.CanRedo()) << c.name;

        d.Redo();
        EXPECT_EQ(TextOf(d), edited) << c.name;
        EXPECT_FALSE(d.CanRedo()) << c.name;
        if (std::string(c.name) != "whole-program replacement")   // that tool moved the caret itself
            ExpectSelection(d, after_edit.anchor, after_edit.caret, c.name);
    }
}

TEST(UndoHistory, UndoAndRedoWithNothingToReplayChangeNothing)
{
    TextEditDocument d;
    SetText(d, "abc");
    d.Undo();
    d.Redo();
    EXPECT_FALSE(d.IsModified());
    EXPECT_EQ(TextOf(d), "abc");

    d.InsertText(u"x", true);
    d.SetModifiedFlag(false);
    d.Redo();   // index already at the end
    EXPECT_FALSE(d.IsModified());
    EXPECT_EQ(TextOf(d), "xabc");
}

TEST(UndoHistory, ANewEditAfterUndoEndsTheRedo)
{
    TextEditDocument d;
    SetText(d, "");
    d.InsertText(u"a", true);
    d.InsertText(u"b", true);
    d.InsertText(u"c", true);
    d.Undo();
    d.Undo();
    EXPECT_EQ(TextOf(d), "a");
    d.InsertText(u"z", true);
    // Only a is still applied when z comes in; b and c are dropped, which leaves a and z.
    EXPECT_EQ(d.GetUndoHistory().records.size(), 2u);
    d.Redo();
    EXPECT_EQ(TextOf(d), "az");
    d.Undo();
    d.Undo();
    EXPECT_EQ(TextOf(d), "");
    d.Redo();
    d.Redo();
    EXPECT_EQ(TextOf(d), "az");
}

TEST(UndoHistory, LongSequenceUndoesToTheStartAndRedoesToTheEnd)
{
    TextEditDocument d;
    SetText(d, "N10 G00 X0\nN20 G01 X5\nN30 M30");
    std::vector<std::string> states{TextOf(d)};
    const struct { TextPosition anchor, caret; const char* insert; } steps[] = {
        {{0, 4}, {0, 4}, "(A)"},
        {{1, 0}, {2, 3}, ""},            // a pure deletion over a line break
        {{0, 0}, {0, 0}, "%\n"},
        {{2, 99}, {2, 99}, "\nN40 M02"},
        {{1, 2}, {0, 1}, "x\ny\nz"},
    };
    for (const auto& s : steps) {
        d.SetAnchor(s.anchor);
        d.SetCaret(s.caret);
        if (*s.insert)
            d.InsertText(Wide(s.insert), true);
        else
            d.DeleteSelection(true, true);
        states.push_back(TextOf(d));
    }
    // Five steps give six states; states[i] is the text after i steps, so undoing step i must show
    // states[i - 1].
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        d.Undo();
        EXPECT_EQ(TextOf(d), states[i - 1]) << "undo to state " << i - 1;
    }
    EXPECT_FALSE(d.CanUndo());
    for (std::size_t i = 1; i < states.size(); ++i) {
        d.Redo();
        EXPECT_EQ(TextOf(d), states[i]) << "redo to state " << i;
    }
}

TEST(UndoHistory, ClearingTheDocumentEmptiesTheHistory)
{
    TextEditDocument d;
    SetText(d, "abc");
    d.InsertText(u"x", true);
    // Unlike DeleteSelection, this cannot be undone, and it puts the index back to 0 as well.
    d.DeleteContents();
    EXPECT_FALSE(d.CanUndo());
    EXPECT_FALSE(d.CanRedo());
    EXPECT_EQ(d.GetUndoHistory().index, 0u);
}

}  // namespace
}  // namespace ovra

namespace ovra {
namespace {

// Random edits against a flat-text model: after every edit the document holds
// the model's text; undoing everything gives the first text back and redoing
// everything the last, through every intermediate state. Also with blocks of
// a few lines, so the edits cross their edges.
TEST(UndoHistory, RandomEditsReplayExactlyBothWays)
{
    // The fixed seed repeats the same edits on every run, so the round and step in a failure
    // message can be reproduced. An added or removed draw changes the edits after it.
    std::mt19937 random(2024);
    const char* pieces[] = {"", "a", "bc", "\n", "x\n", "\ny", "p\nq\nr", "\n\n"};
    for (int round = 0; round < 60; ++round) {
        TextEditDocument d(round % 3 == 0 ? LineStoreLimits{} : LineStoreLimits{2, 4});
        SetText(d, "N1 G0\nX1\n\nM30");
        std::vector<std::string> states{TextOf(d)};
        for (int step = 0; step < 25; ++step) {
            std::string model = TextOf(d);
            // The + 1 lets an offset fall at the very end of the text. The document gets the
            // offsets unsorted, so selections run both ways; only the model needs lo and hi.
            const std::size_t a = random() % (model.size() + 1);
            const std::size_t b = random() % (model.size() + 1);
            d.SetAnchor(d.PositionAtOffset(a));
            d.SetCaret(d.PositionAtOffset(b));
            const std::size_t lo = std::min(a, b), hi = std::max(a, b);
            if (random() % 3 == 0) {
                const bool deleted = d.DeleteSelection(true, random() % 2 == 0);
                ASSERT_EQ(deleted, lo != hi);
                model.erase(lo, hi - lo);
            } else {
                const char* piece = pieces[random() % std::size(pieces)];
                d.InsertText(Wide(piece), true);
                model.replace(lo, hi - lo, piece);
            }
            ASSERT_EQ(TextOf(d), model) << "round " << round << " step " << step;
            // There is one state more than there are records, so the counts are equal only right
            // after a record was added: 0 records and 1 state become 1 and 1, and the push makes
            // it 2 states. An edit without a record adds no state.
            if (d.GetUndoHistory().records.size() == states.size())   // the edit left a record
                states.push_back(model);
        }
        ASSERT_EQ(d.GetUndoHistory().records.size() + 1, states.size());
        const std::size_t records = d.GetUndoHistory().records.size();
        for (std::size_t i = records; i > 0; --i) {
            d.Undo();
            ASSERT_EQ(TextOf(d), states[i - 1]) << "round " << round << " undo to " << i - 1;
        }
        for (std::size_t i = 1; i <= records; ++i) {
            d.Redo();
            ASSERT_EQ(TextOf(d), states[i]) << "round " << round << " redo to " << i;
        }
    }
}

}  // namespace
}  // namespace ovra
