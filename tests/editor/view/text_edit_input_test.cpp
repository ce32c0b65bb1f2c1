/*
 * Tests the caret, tab and mouse selection functions of the view on a bare document, without a
 * window: a RecordingCanvas supplies fixed character sizes, and TextEditViewGeometry turns
 * positions into pixels from them. The functions act on the document's anchor and caret, so the
 * tests typically set these two, make a call and read them back. The column wanted by vertical
 * moves travels from key to key in the caret's hint.
 */
#include "editor/view/text_edit_input.h"
#include "editor/view/text_edit_view_geometry.h"
#include "nc/text_edit_document.h"
#include "platform/core/drawing/recording_canvas.h"
#include "tests/editor/text_position_at.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovra {
namespace {

// The recording canvas's fixed measures: 8 px a character, 16 px a line;
// the margin is one and a half characters.
constexpr int kChar = 8;
constexpr int kLine = 16;
constexpr int kMargin = 3 * kChar / 2;

// The final move puts the caret at the start with a hint of -1, which stands for no remembered
// column.
void SetText(TextEditDocument& document, std::u16string_view text)
{
    document.DeleteContents();
    document.InsertText(text, false);
    document.MoveTo({0, 0, -1});
}

// Cuts each UTF-16 unit to a char, so it fits only texts in ASCII; a document without lines gives
// an empty string.
std::string Narrow(const TextEditDocument& document)
{
    std::string text;
    for (std::size_t i = 0; i < document.LineCount(); ++i) {
        if (i > 0)
            text += '\n';
        for (char16_t c : document.GetLine(i).text.ToU16String())
            text += static_cast<char>(c);
    }
    return text;
}

// Four lines: two of 40 characters around a short one, and a short last line.
constexpr std::u16string_view kText =
    u"0123456789012345678901234567890123456789\n"
    u"SHORT\n"
    u"abcdefghijabcdefghijabcdefghijabcdefghij\n"
    u"END";

class NavigationTest : public ::testing::Test {
protected:
    NavigationTest() { SetText(document_, kText); }

    // Canvas and geometry are new for each key, so a column can be remembered between keys only in
    // document_. The default page of 10 is longer than the four lines, so Page Up and Page Down
    // then run to the first or last line.
    NavigationOutcome Press(int key, int modifiers = 0, int page = 10)
    {
        RecordingCanvas canvas;
        TextEditViewGeometry geometry(canvas, document_, false);
        return ApplyNavigationKey(document_, geometry, key, modifiers, page);
    }

    TextEditDocument document_;
};

TEST_F(NavigationTest, KeysMoveTheCaretAsTheTableSays)
{
    constexpr int kShift = kNavigationShift;
    constexpr int kCtrl = kNavigationCtrl;
    struct Case {
        const char* name;
        int key;
        int modifiers;
        TextPosition anchor;
        TextPosition caret;
        TextPosition anchorAfter;
        TextPosition caretAfter;
        int page = 10;
    } cases[] = {
        {"Left at the start", kKeyLeft, 0, At(0, 0), At(0, 0), At(0, 0), At(0, 0)},
        {"Up on the first line", kKeyUp, 0, At(0, 5), At(0, 5), At(0, 5), At(0, 5)},
        {"Right at the end", kKeyRight, 0, At(3, 3), At(3, 3), At(3, 3), At(3, 3)},
        {"Down at the end", kKeyDown, 0, At(3, 3), At(3, 3), At(3, 3), At(3, 3)},
        {"Down on the last line", kKeyDown, 0, At(3, 1), At(3, 1), At(3, 1), At(3, 1)},
        {"Left at a line start", kKeyLeft, 0, At(2, 0), At(2, 0), At(1, 5), At(1, 5)},
        {"Right at a line end", kKeyRight, 0, At(1, 5), At(1, 5), At(2, 0), At(2, 0)},
        {"Page Up near the top keeps the column", kKeyPageUp, 0, At(2, 7), At(2, 7), At(0, 7), At(0, 7)},
        {"Page Up near the top, clamped", kKeyPageUp, 0, At(2, 30), At(2, 30), At(1, 5), At(1, 5), 1},
        {"Page Down by a page", kKeyPageDown, 0, At(0, 3), At(0, 3), At(2, 3), At(2, 3), 2},
        {"Page Down past the end", kKeyPageDown, 0, At(0, 3), At(0, 3), At(3, 3), At(3, 3)},
        {"End", kKeyEnd, 0, At(1, 2), At(1, 2), At(1, 5), At(1, 5)},
        {"Ctrl+End", kKeyEnd, kCtrl, At(0, 2), At(0, 2), At(3, 3), At(3, 3)},
        {"Home", kKeyHome, 0, At(2, 9), At(2, 9), At(2, 0), At(2, 0)},
        {"Ctrl+Home", kKeyHome, kCtrl, At(2, 9), At(2, 9), At(0, 0), At(0, 0)},
        {"Ctrl+Left", kKeyLeft, kCtrl, At(2, 9), At(2, 9), At(2, 0), At(2, 0)},
        {"Ctrl+Right", kKeyRight, kCtrl, At(2, 9), At(2, 9), At(2, 40), At(2, 40)},
        {"Shift+Left at column 0 selects the break above", kKeyLeft, kShift, At(2, 0), At(2, 0), At(2, 0),
         At(1, 5)},
        {"Left with a selection only collapses it", kKeyLeft, 0, At(0, 2), At(0, 6), At(0, 6), At(0, 6)},
        {"Right with a selection only collapses it", kKeyRight, 0, At(0, 6), At(0, 2), At(0, 2), At(0, 2)},
        {"Shift+Right extends from the anchor", kKeyRight, kShift, At(0, 2), At(0, 6), At(0, 2), At(0, 7)},
        {"Down with a selection moves and collapses", kKeyDown, 0, At(0, 2), At(0, 6), At(1, 5), At(1, 5)},
        {"Shift+End extends", kKeyEnd, kShift, At(1, 1), At(1, 1), At(1, 1), At(1, 5)},
    };
    for (const Case& c : cases) {
        document_.SetAnchor(c.anchor);
        document_.SetCaret(c.caret);
        // The result is kCaretMoved even where the caret cannot go further, as with Left at the
        // start.
        EXPECT_EQ(Press(c.key, c.modifiers, c.page), NavigationOutcome::kCaretMoved) << c.name;
        EXPECT_EQ(document_.Anchor(), c.anchorAfter) << c.name;
        EXPECT_EQ(document_.Caret(), c.caretAfter) << c.name;
    }
}

TEST_F(NavigationTest, VerticalMovesKeepThePixelColumnUntilLeftOrRight)
{
    document_.MoveTo(At(0, 30));
    Press(kKeyDown);
    EXPECT_EQ(document_.Caret(), At(1, 5));
    // The hint is in pixels from the start of the text, without the margin: 30 * 8 = 240. At takes
    // only a line and a column, so the hint is checked by itself.
    EXPECT_EQ(document_.Caret().hint, 30 * kChar);
    Press(kKeyDown);
    EXPECT_EQ(document_.Caret(), At(2, 30)) << "back at the remembered x";
    // Up returns to the end of SHORT, still with the hint; Left then goes to column 4 and clears
    // it, so the next Down uses column 4 instead of 30.
    Press(kKeyUp);
    Press(kKeyLeft);
    EXPECT_EQ(document_.Caret(), At(1, 4));
    EXPECT_EQ(document_.Caret().hint, -1);
    Press(kKeyDown);
    EXPECT_EQ(document_.Caret(), At(2, 4)) << "the hint is forgotten after Left";
}

TEST_F(NavigationTest, CtrlUpAndDownOnlyScroll)
{
    document_.SetAnchor(At(1, 1));
    document_.SetCaret(At(2, 2));
    EXPECT_EQ(Press(kKeyUp, kNavigationCtrl), NavigationOutcome::kScrollUp);
    EXPECT_EQ(Press(kKeyDown, kNavigationCtrl | kNavigationShift), NavigationOutcome::kScrollDown);
    EXPECT_EQ(document_.Anchor(), At(1, 1));
    EXPECT_EQ(document_.Caret(), At(2, 2));
    EXPECT_EQ(Press(99), NavigationOutcome::kIgnored);
}

TEST_F(NavigationTest, KeysOnADocumentWithoutLines)
{
    TextEditDocument empty;
    RecordingCanvas canvas;
    TextEditViewGeometry geometry(canvas, empty, false);
    // The loop takes the key codes as one run from kKeyPageUp to kKeyDown and tries four modifier
    // values with each.
    for (int key = kKeyPageUp; key <= kKeyDown; ++key)
        for (int modifiers = 0; modifiers < 4; ++modifiers)
            ApplyNavigationKey(empty, geometry, key, modifiers, 10);
    EXPECT_EQ(empty.Caret(), At(0, 0));
    ApplyTab(empty, false);
    EXPECT_EQ(Narrow(empty), "\t");
}

TEST(TextEditInputTest, TabAndBackTab)
{
    // Over several lines Tab indents each line touched, even the last with the caret at column 0.
    // Shift+Tab over lines changes nothing here, since BCD has no tab to remove, although the next
    // line has one.
    struct Case {
        const char* name;
        bool tab;
        TextPosition anchor;
        TextPosition caret;
        const char* expected;
    } cases[] = {
        {"Tab within a line replaces the selection", true, At(1, 1), At(1, 3), "A\nB\t\n\tE"},
        {"Tab over lines indents them", true, At(0, 1), At(2, 0), "\tA\n\tBCD\n\t\tE"},
        {"Shift+Tab after a tab removes it", false, At(2, 1), At(2, 1), "A\nBCD\nE"},
        {"Shift+Tab after a letter does nothing", false, At(1, 1), At(1, 1), "A\nBCD\n\tE"},
        {"Shift+Tab at column 0 does nothing", false, At(2, 0), At(2, 0), "A\nBCD\n\tE"},
        {"Shift+Tab over lines needs a tab on each", false, At(1, 0), At(2, 1), "A\nBCD\n\tE"},
    };
    for (const Case& c : cases) {
        TextEditDocument document;
        SetText(document, u"A\nBCD\n\tE");
        document.SetAnchor(c.anchor);
        document.SetCaret(c.caret);
        c.tab ? ApplyTab(document, false) : ApplyBackTab(document);
        EXPECT_EQ(Narrow(document), c.expected) << c.name;
    }
}

TEST(TextEditInputTest, MouseSelectionKeepsThePressSelection)
{
    TextEditDocument document;
    SetText(document, u"G01X12.5 Y3\nPROG_1\nM30");
    // A double-clicked word on line 0, columns 0 to 6.
    const TextPosition pressAnchor = At(0, 0);
    const TextPosition pressCaret = At(0, 6);
    struct Case {
        TextPosition pointer;
        TextPosition anchor;
        TextPosition caret;
    } cases[] = {
        {At(0, 3), At(0, 0), At(0, 6)},    // inside the word: the word stays
        {At(0, 9), At(0, 0), At(0, 9)},    // right of it: grows from its start
        {At(2, 1), At(0, 0), At(2, 1)},
        {At(0, 6), At(0, 0), At(0, 6)},    // at its end
        {At(0, 0), At(0, 6), At(0, 0)},    // at its start: from its end
    };
    for (const Case& c : cases) {
        // The press selection is passed in on each call, so the result does not depend on the
        // previous pointer and the cases can share one document; dragging back shrinks the
        // selection to the word again.
        ExtendPressSelection(document, pressAnchor, pressCaret, c.pointer);
        EXPECT_EQ(document.Anchor(), c.anchor) << c.pointer.line << ":" << c.pointer.column;
        EXPECT_EQ(document.Caret(), c.caret) << c.pointer.line << ":" << c.pointer.column;
    }
    // A margin-selected last line stays selected while dragging upwards.
    ExtendPressSelection(document, At(2, 0), At(2, 3), At(0, 2));
    // With the pointer before the selection the anchor changes to its end at column 3, so all of
    // M30 stays selected.
    EXPECT_EQ(document.Anchor(), At(2, 3));
    EXPECT_EQ(document.Caret(), At(0, 2));
}

TEST(TextEditInputTest, InSelectionIncludesBothEnds)
{
    TextEditDocument document;
    SetText(document, u"ABCDEF");
    EXPECT_FALSE(InSelection(document, At(0, 0))) << "nothing selected";
    // The caret lies before the anchor, as after selecting backwards, so InSelection has to order
    // the two: columns 2 to 4 count.
    document.SetAnchor(At(0, 4));
    document.SetCaret(At(0, 2));
    EXPECT_FALSE(InSelection(document, At(0, 1)));
    EXPECT_TRUE(InSelection(document, At(0, 2)));
    EXPECT_TRUE(InSelection(document, At(0, 4)));
    EXPECT_FALSE(InSelection(document, At(0, 5)));
}

TEST(TextEditInputTest, CaretRectangle)
{
    TextEditDocument document;
    SetText(document, u"A\tB\n\U0001D11E");
    // Rectangles are left, top, right, bottom. In insert mode the caret is 2 pixels wide; in
    // overwrite mode it is 8 on a letter, 32 on the tab, 16 on the surrogate pair and again 2 at a
    // line end. Scrolled by 10, column 1 moves from 20 to 10, left of the margin of 12, and gives
    // an empty rectangle.
    struct Case {
        const char* name;
        TextPosition at;
        bool overwrite;
        int horz_offset;
        Rect expected;
    } cases[] = {
        {"insert mode", At(0, 0), false, 0, {kMargin, 0, kMargin + 2, kLine - 1}},
        {"overwrite on a letter", At(0, 0), true, 0, {kMargin, 0, kMargin + kChar, kLine - 1}},
        {"overwrite on a tab", At(0, 1), true, 0, {kMargin + kChar, 0, kMargin + 5 * kChar, kLine - 1}},
        {"overwrite at a line end", At(0, 3), true, 0, {kMargin + 5 * kChar, 0, kMargin + 5 * kChar + 2, kLine - 1}},
        {"overwrite on a surrogate pair", At(1, 0), true, 0, {kMargin, kLine, kMargin + 2 * kChar, 2 * kLine - 1}},
        {"scrolled into the margin", At(0, 1), false, 10, {}},
        {"scrolled left of the window", At(0, 0), false, kMargin + 1, {-1, 0, 1, kLine - 1}},
    };
    for (const Case& c : cases) {
        RecordingCanvas canvas;
        TextEditViewGeometry geometry(canvas, document, false);
        EXPECT_EQ(CaretRect(geometry, document, c.at, c.overwrite, 0, c.horz_offset), c.expected) << c.name;
    }
}

TEST(TextEditInputTest, PositionsFromThePointerNeverSplitASurrogatePair)
{
    TextEditDocument document;
    SetText(document, u"\U0001D11E\U0001D11E");
    RecordingCanvas canvas;
    TextEditViewGeometry geometry(canvas, document, false);
    // A pair is two units, 16 pixels, wide, so many of these points fall inside one. The scan goes
    // one character past the 32 pixels of text, and each column found must be even: before,
    // between or behind the pairs.
    for (int x = 0; x < 5 * kChar; ++x) {
        const std::size_t column = geometry.PositionAtLineX(0, x).column;
        EXPECT_EQ(column % 2, 0u) << x;
    }
    // A point just above the window is the line above the top one.
    EXPECT_EQ(geometry.PositionFromPoint({kMargin, -1}, 1, 0).line, 0u);
}

}  // namespace
}  // namespace ovra
