// What the search dialogs compute without a window: the history and the
// Replace dialog's search and replacement inside its scope.
#include "editor/find/find_history.h"
#include "editor/find/replace_search.h"
#include "nc/text_edit_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovra {
namespace {

// Widens byte by byte, which is right for ASCII alone. The tests keep their texts to that.
std::u16string U(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// Puts the caret back at 0:0 after the insertion. The tests below count undo records and ask
// CanUndo, so they rely on this filling leaving nothing to undo.
void SetText(TextEditDocument& document, const std::string& text)
{
    document.DeleteContents();
    document.InsertText(U(text), false);
    document.MoveTo({0, 0, -1});
}

// The hint is left out of the text, so results are compared by line and column alone.
std::string Where(const std::optional<TextPosition>& at)
{
    return at ? std::to_string(at->line) + ":" + std::to_string(at->column) : "none";
}

TEST(FindHistory, MostRecentFirstAtMostThirtyComparedExactly)
{
    std::vector<std::u16string> history;
    // Pushing T1 to T31 makes one more than the limit of 30, so T1 falls out and T2 becomes the
    // last.
    for (int i = 1; i <= 31; ++i)
        PushHistory(history, U("T" + std::to_string(i)));
    ASSERT_EQ(history.size(), 30u);
    EXPECT_EQ(history.front(), u"T31");
    EXPECT_EQ(history.back(), u"T2") << "the 31st text drops the oldest";

    PushHistory(history, u"T10");
    EXPECT_EQ(history.size(), 30u);
    EXPECT_EQ(history[0], u"T10") << "a repeated text moves to the front";
    EXPECT_EQ(std::count(history.begin(), history.end(), u"T10"), 1);
    EXPECT_EQ(history[1], u"T31");

    PushHistory(history, u"t10");
    EXPECT_EQ(history[0], u"t10");
    EXPECT_EQ(history[1], u"T10") << "another case is another text";
}

TEST(ReplaceSearch, WholeFileAndSelectionScopes)
{
    TextEditDocument document;
    SetText(document, "G10 XG1 G1\nG1 X1 G1\nG1");
    const ReplaceScope whole_file{};
    const ReplaceScope selection{true, {1, 3, -1}, {1, 7, -1}};
    // The two flags of the search text are match case and then whole word. In the first line, "G10
    // XG1 G1", the G1 at column 0 and the one at 5 are parts of words, which leaves 8.
    const struct {
        const char* name;
        TextPosition start;
        ReplaceScope scope;
        ReplaceSearchText search;
        const char* expected;
    } cases[] = {
        {"whole word skips G10 and XG1", {0, 0}, whole_file, {u"G1", false, true}, "0:8"},
        {"without whole word G10 counts", {0, 0}, whole_file, {u"G1", false, false}, "0:0"},
        {"match case", {0, 0}, whole_file, {u"g1", true, false}, "none"},
        {"folded", {0, 1}, whole_file, {u"g1", false, false}, "0:5"},
        {"from before the selection: its start", {0, 0}, selection, {u"X1", false, false}, "1:3"},
        {"a match ending after the selection's end is skipped", {1, 3}, selection, {u"X1 G1", false, false},
         "none"},
        {"a match ending at its end is taken", {1, 3}, selection, {u"X1 G", false, false}, "1:3"},
        {"G1 ending past the end, no later line", {1, 3}, selection, {u"G1", false, true}, "none"},
        {"an empty text finds nothing", {0, 0}, whole_file, {u"", false, false}, "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Where(FindInScope(document, c.start, c.scope, c.search)), c.expected) << c.name;
}

TEST(ReplaceSearch, ReplacingMovesTheSelectionEndOnItsLine)
{
    TextEditDocument document;
    SetText(document, "N1 G1\nN2 G1 X1 G1 Y1\nN3");
    ReplaceScope scope{true, {0, 3, -1}, {1, 15, -1}};
    const ReplaceSearchText search{u"G1", false, true};
    document.SetAnchor({1, 3, -1});
    document.SetCaret({1, 5, -1});
    // Anchor and caret enclose the G1 at columns 3 to 5. The call replaces a selection that
    // matches the search text and refuses another one, as the next test shows.
    ASSERT_TRUE(ReplaceSelectedMatch(document, u"G01", scope, search));
    EXPECT_EQ(document.GetLine(1).text.ToU16String(), u"N2 G01 X1 G1 Y1");
    EXPECT_EQ(scope.end, (TextPosition{1, 16, -1})) << "one column right, so the next search still reaches G1";
    EXPECT_EQ(scope.end.hint, -1);
    EXPECT_EQ(Where(FindInScope(document, document.Caret(), scope, search)), "1:10");

    // A shorter replacement moves it left; the scope's start stays.
    document.SetAnchor({1, 10, -1});
    document.SetCaret({1, 12, -1});
    ASSERT_TRUE(ReplaceSelectedMatch(document, u"", scope, search));
    // The empty text is two shorter than G1, so the end goes from 16 to 14.
    EXPECT_EQ(scope.end, (TextPosition{1, 14, -1}));
    EXPECT_EQ(scope.start, (TextPosition{0, 3, -1}));
    EXPECT_EQ(document.GetUndoHistory().records.size(), 2u) << "one undo step per replacement";

    // An end on another line does not move.
    ReplaceScope other{true, {0, 0, -1}, {2, 2, -1}};
    document.SetAnchor({0, 3, -1});
    document.SetCaret({0, 5, -1});
    ASSERT_TRUE(ReplaceSelectedMatch(document, u"G001", other, search));
    EXPECT_EQ(other.end, (TextPosition{2, 2, -1}));
}

TEST(ReplaceSearch, ASelectionThatIsNoLongerAMatchIsNotReplaced)
{
    // In "N1 G1 XG10" the third case selects the G1 inside XG10. The fourth selects exactly the
    // text searched for and is refused because it spans a line break, and the last one shows that
    // empty matching empty is no match.
    const struct {
        const char* name;
        TextPosition anchor, caret;
        ReplaceSearchText search;
    } cases[] = {
        {"another text", {0, 0}, {0, 2}, {u"G1", false, false}},
        {"other case", {0, 3}, {0, 5}, {u"g1", true, false}},
        {"part of a word", {0, 7}, {0, 9}, {u"G1", false, true}},
        {"over two lines", {0, 9}, {1, 1}, {u"0\nG", false, false}},
        {"nothing selected", {0, 3}, {0, 3}, {u"", false, false}},
    };
    for (const auto& c : cases) {
        // A new document for each case keeps one case's selection or undo records out of the next.
        TextEditDocument document;
        SetText(document, "N1 G1 XG10\nG1");
        document.SetAnchor(c.anchor);
        document.SetCaret(c.caret);
        ReplaceScope scope;
        EXPECT_FALSE(ReplaceSelectedMatch(document, u"Z", scope, c.search)) << c.name;
        // With nothing to undo, the refusal must come before any edit and not be an edit that was
        // taken back.
        EXPECT_FALSE(document.CanUndo()) << c.name;
        EXPECT_EQ(document.GetLine(0).text.ToU16String(), u"N1 G1 XG10") << c.name;
    }
}

}  // namespace
}  // namespace ovra
