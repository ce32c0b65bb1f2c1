// The editor view's search commands offscreen: Find Next with its wrap
// question, the Find and Replace dialogs driven through the modal runner,
// bookmarks and the tool words.
#include "editor/find/text_edit_find_dialog.h"
#include "editor/find/text_edit_replace_dialog.h"
#include "editor/view/text_edit_commands.h"
#include "editor/view/text_edit_view.h"
#include "nc/text_edit_document.h"
#include "platform/ui/dialog_controls.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ovra {
namespace {

namespace id = editor_command;

// The question depends on the direction: a search downwards offers to go on from the top, one
// upwards from the bottom. The texts are compared word for word.
constexpr const char* kWrapDown =
    "No search results found. Would you like to continue the search from the top of the document?";
constexpr const char* kWrapUp =
    "No search results found. Would you like to continue the search from the bottom of the document?";
constexpr const char* kNothing = "No search results found.";

std::u16string U(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// "anchor-caret" as "line:column-line:column".
std::string Selection(const TextEditDocument& document)
{
    const auto at = [](const TextPosition& p) { return std::to_string(p.line) + ":" + std::to_string(p.column); };
    // The anchor comes first even when it lies behind the caret, so the string also tells which
    // way a selection was made.
    return at(document.Anchor()) + "-" + at(document.Caret());
}

// Joins the lines with a line feed and adds none after the last. Narrowing each character is right
// because the tests use ASCII texts.
std::string Text(const TextEditDocument& document)
{
    std::string text;
    for (std::size_t i = 0; i < document.LineCount(); ++i) {
        for (const char16_t c : document.GetLine(i).text.ToU16String())
            text.push_back(static_cast<char>(c));
        if (i + 1 < document.LineCount())
            text.push_back('\n');
    }
    return text;
}

// Holds a document and a shown view on it. The tests fill the document, call the view's commands
// and read the outcome back from the document's selection and text.
class ViewFindTest : public test::UiTest {
protected:
    // The view is sized and shown, and its events are handled, before a test starts, since some
    // tests depend on how many lines are visible.
    ViewFindTest()
    {
        view_.resize(400, 300);
        view_.show();
        test::ProcessPendingEvents();
    }

    void SetText(const std::string& text)
    {
        document_.DeleteContents();
        document_.InsertText(U(text), false);
        document_.MoveTo({0, 0, -1});
        // Filling the document counts as a change, so the flag is cleared to let a test see
        // whether a command sets it.
        document_.SetModifiedFlag(false);
    }
    TextEditFindDialog& FindDialog()
    {
        // Makes the dialog the view would otherwise lack and stores it in the view, so that search
        // texts and options set here are the ones its commands use. A dialog already there is
        // kept.
        if (!view_.m_FindDialog)
            view_.m_FindDialog = new TextEditFindDialog(&view_);
        return static_cast<TextEditFindDialog&>(*view_.m_FindDialog);
    }
    bool Enabled(int command)
    {
        CommandUiState state;
        // The return value tells whether the view knows the command, which is a separate matter
        // from its being enabled. A command it does not know fails the test.
        EXPECT_TRUE(view_.UpdateCommandUi(command, state)) << command;
        return state.enabled;
    }

    // The document is declared before the view, which is built on it. Members are created in this
    // order and destroyed in reverse, so the document outlives the view.
    TextEditDocument document_;
    TextEditView view_{document_};
};

TEST_F(ViewFindTest, FindNextStepsOverTheSelectedMatchAndAsksOnceToWrap)
{
    SetText("AAAA");
    FindDialog().m_FindText = u"AA";
    test::ScriptedMessageBoxes boxes;
    // In "AAAA" the first match is 0 to 2. The next search starts behind it and finds 2 to 4, not
    // the overlapping 1 to 3.
    EXPECT_TRUE(view_.FindNext(false));
    EXPECT_EQ(Selection(document_), "0:0-0:2");
    EXPECT_TRUE(view_.FindNext(false));
    EXPECT_EQ(Selection(document_), "0:2-0:4");
    EXPECT_TRUE(boxes.Texts().empty());

    // The answer is queued before the call, because FindNext asks its question and uses the reply
    // before it returns.
    boxes.Answer(DialogResult::No);
    EXPECT_FALSE(view_.FindNext(false));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, kWrapDown);
    EXPECT_EQ(boxes.Shown()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(boxes.Shown()[0].icon, MessageIcon::Question);
    EXPECT_EQ(Selection(document_), "0:2-0:4") << "No leaves the selection";

    boxes.Answer(DialogResult::Yes);
    EXPECT_TRUE(view_.FindNext(false));
    EXPECT_EQ(Selection(document_), "0:0-0:2") << "Yes finds the first match";
}

TEST_F(ViewFindTest, BackwardFindsTheMatchBeforeTheCaretThenTheOneBeforeTheSelection)
{
    SetText("G1 X1 G1 Y1");
    // Lower case finds the upper case G1, as matching case is off unless set.
    FindDialog().m_FindText = u"g1";
    document_.MoveTo({0, 8, -1});
    test::ScriptedMessageBoxes boxes;
    // A backward match may end exactly at the caret: it stands at 8 and the second G1 covers 6 to
    // 8.
    EXPECT_TRUE(view_.FindNext(true));
    EXPECT_EQ(Selection(document_), "0:6-0:8") << "the match right before the caret";
    EXPECT_TRUE(view_.FindNext(true));
    EXPECT_EQ(Selection(document_), "0:0-0:2") << "the selected match is stepped over";

    // With the match at the start of the text selected, nothing lies above it, so the wrap
    // question follows and Yes searches from the end.
    boxes.Answer(DialogResult::Yes);
    EXPECT_TRUE(view_.FindNext(true));
    EXPECT_EQ(boxes.Texts(), (std::vector<QString>{kWrapUp}));
    EXPECT_EQ(Selection(document_), "0:6-0:8") << "from the bottom";
}

TEST_F(ViewFindTest, NothingAnywhereEndsWithOneMessage)
{
    SetText("G1 X1\nG2");
    FindDialog().m_FindText = u"Z9";
    document_.SetAnchor({0, 1, -1});
    document_.SetCaret({0, 3, -1});
    test::ScriptedMessageBoxes boxes;
    // One answer is enough. Yes starts the second search, and when that fails too a plain message
    // with an OK button closes the matter, leaving the selection as it was.
    boxes.Answer(DialogResult::Yes);
    EXPECT_FALSE(view_.FindNext(false));
    EXPECT_EQ(boxes.Texts(), (std::vector<QString>{kWrapDown, kNothing}));
    EXPECT_EQ(boxes.Shown()[1].buttons, MessageButtons::Ok);
    EXPECT_EQ(Selection(document_), "0:1-0:3");

    // A text with a line break is found nowhere, however the lines read.
    FindDialog().m_FindText = u"X1\nG2";
    boxes.Answer(DialogResult::Yes);
    EXPECT_FALSE(view_.FindNext(false));
    // The recorded texts add up over the life of boxes: two from the first search and two more
    // from this one.
    EXPECT_EQ(boxes.Texts().size(), 4u);
}

TEST_F(ViewFindTest, FindNextAndPreviousNeedATextOrASelectionWithinALine)
{
    SetText("G1 X1 G1\nN2 X1");
    EXPECT_TRUE(Enabled(id::kFind));
    EXPECT_TRUE(Enabled(id::kReplace));
    // With no search text from before and no selection, there is nothing either command could look
    // for.
    EXPECT_FALSE(Enabled(id::kFindNext));
    EXPECT_FALSE(Enabled(id::kFindPrevious));
    test::ScriptedMessageBoxes boxes;
    // The command counts as handled although it is disabled, so the result alone does not tell
    // whether a search took place. The selection does.
    EXPECT_TRUE(view_.HandleCommand(id::kFindNext));
    EXPECT_EQ(Selection(document_), "0:0-0:0") << "a disabled command does nothing";

    document_.SetAnchor({0, 0, -1});
    document_.SetCaret({1, 1, -1});
    EXPECT_FALSE(Enabled(id::kFindNext)) << "a selection over two lines is no search text";

    // The selected text becomes the search text.
    document_.SetAnchor({0, 3, -1});
    document_.SetCaret({0, 5, -1});
    EXPECT_TRUE(Enabled(id::kFindNext));
    EXPECT_TRUE(Enabled(id::kFindPrevious));
    EXPECT_TRUE(view_.HandleCommand(id::kFindNext));
    EXPECT_EQ(FindDialog().m_FindText, u"X1");
    EXPECT_EQ(Selection(document_), "1:3-1:5");
    EXPECT_TRUE(view_.HandleCommand(id::kFindPrevious));
    EXPECT_EQ(Selection(document_), "0:3-0:5");

    // The search text stays once the selection is gone.
    document_.MoveTo({0, 0, -1});
    EXPECT_TRUE(Enabled(id::kFindNext));
    FindDialog().m_Direction = 0;   // up: F3 searches up, Shift+F3 down
    // From 0:0 there is nothing further up, so F3 comes straight to the question. Shift+F3 then
    // searches down from the same place and needs none.
    boxes.Answer(DialogResult::No);
    EXPECT_TRUE(view_.HandleCommand(id::kFindNext));
    EXPECT_EQ(boxes.Texts(), (std::vector<QString>{kWrapUp}));
    EXPECT_TRUE(view_.HandleCommand(id::kFindPrevious));
    EXPECT_EQ(Selection(document_), "0:3-0:5");
}

TEST_F(ViewFindTest, TheFindDialogSearchesWithItsOptionsAndKeepsThem)
{
    SetText("X12 AX1 X1.5\nx1");
    // Scripts are queued with Expect before the command that opens the dialog, because the command
    // does not return until the dialog has closed.
    test::ScriptedModalDialogs dialogs;
    test::ScriptedMessageBoxes boxes;

    dialogs.Expect({[](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Find");
        EXPECT_FALSE(FindControl(&d, TextEditFindDialog::kFindNext)->isEnabled()) << "no text yet";
        test::TypeText(d, TextEditFindDialog::kFindText, "x1");
        EXPECT_TRUE(FindControl(&d, TextEditFindDialog::kFindNext)->isEnabled());
        test::SetChecked(d, TextEditFindDialog::kWholeWord, true);
        test::SetChecked(d, TextEditFindDialog::kMatchCase, true);
        test::ClickControl(d, TextEditFindDialog::kFindNext);
    }});
    view_.HandleCommand(id::kFind);
    EXPECT_EQ(Selection(document_), "1:0-1:2") << "match case and whole word: only the last line's x1";

    // Cancel keeps changed options; the text stays the last one searched.
    dialogs.Expect({[](QDialog& d) {
        EXPECT_TRUE(IsButtonChecked(&d, TextEditFindDialog::kMatchCase));
        test::SetChecked(d, TextEditFindDialog::kMatchCase, false);
        test::SetChecked(d, TextEditFindDialog::kUp, true);
        test::TypeText(d, TextEditFindDialog::kFindText, "X12");
        test::PressCancel(d);
    }});
    view_.HandleCommand(id::kFind);
    // The options are taken over even on Cancel: match case is off and the direction is up. The
    // typed X12 is dropped and x1 remains the search text.
    EXPECT_EQ(FindDialog().m_MatchCase, 0);
    EXPECT_EQ(FindDialog().m_WholeWord, 1);
    EXPECT_EQ(FindDialog().m_Direction, 0);
    EXPECT_EQ(FindDialog().m_FindText, u"x1");
    EXPECT_EQ(Selection(document_), "1:0-1:2");

    // Up, whole word, any case: F3 goes on upwards to the X1 of X1.5.
    EXPECT_TRUE(view_.HandleCommand(id::kFindNext));
    EXPECT_EQ(Selection(document_), "0:8-0:10");
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(ViewFindTest, TheHistorysFirstEntryShowsEvenWhenATextWasSelected)
{
    SetText("G1 X1 Y1");
    TextEditFindDialog& dialog = FindDialog();
    // The selected X1 is in neither entry, so the test can tell whether the box shows the
    // selection or the history.
    dialog.m_FindHistory = {u"Y1", u"G1"};
    document_.SetAnchor({0, 3, -1});
    document_.SetCaret({0, 5, -1});
    test::ScriptedModalDialogs dialogs;
    test::ScriptedMessageBoxes boxes;
    boxes.Answer(DialogResult::Yes);
    dialogs.Expect({[](QDialog& d) {
        auto* combo = FindControl<QComboBox>(&d, TextEditFindDialog::kFindText);
        // An ASSERT leaves the function it stands in, here the lambda, and not the test around it.
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->currentText(), "Y1");
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(1), "G1");
        // Picking G1 searches on from the selected X1. The one G1 lies before it, hence the wrap,
        // and G1 moves to the front of the history.
        test::SelectItem(d, TextEditFindDialog::kFindText, 1);
        test::ClickControl(d, TextEditFindDialog::kFindNext);
    }});
    view_.HandleCommand(id::kFind);
    EXPECT_EQ(dialog.m_FindHistory, (std::vector<std::u16string>{u"G1", u"Y1"}));
    EXPECT_EQ(Selection(document_), "0:0-0:2") << "found after the offered wrap";
}

TEST_F(ViewFindTest, BookmarksAreTheLinesOwnAndNeverAnEdit)
{
    std::string program;
    for (int i = 0; i < 100; ++i)
        program += "N" + std::to_string(i * 10) + " G1 X" + std::to_string(i) + "\n";
    SetText(program);
    document_.MoveTo({40, 2, -1});
    view_.HandleCommand(id::kToggleBookmark);
    // Masking out the one bit keeps the check independent of other flags the line may carry.
    EXPECT_EQ(document_.GetLine(40).flags & LineBookmark, LineBookmark);
    EXPECT_FALSE(document_.IsModified());
    EXPECT_FALSE(document_.CanUndo());
    view_.HandleCommand(id::kToggleBookmark);
    EXPECT_EQ(document_.GetLine(40).flags & LineBookmark, 0) << "twice leaves none";
    view_.HandleCommand(id::kToggleBookmark);
    document_.MoveTo({80, 0, -1});
    view_.HandleCommand(id::kToggleBookmark);

    document_.MoveTo({3, 4, -1});
    view_.HandleCommand(id::kNextBookmark);
    EXPECT_EQ(Selection(document_), "40:0-40:0");
    const int half = view_.VisibleLineCount() / 2;
    EXPECT_EQ(view_.TopLine(), 40 - half) << "half a page from the top";
    view_.HandleCommand(id::kNextBookmark);
    EXPECT_EQ(Selection(document_), "80:0-80:0");
    view_.HandleCommand(id::kNextBookmark);
    EXPECT_EQ(Selection(document_), "80:0-80:0") << "no wrap from the last";
    view_.HandleCommand(id::kPreviousBookmark);
    EXPECT_EQ(Selection(document_), "40:0-40:0");
    // Going back from the first bookmark stays put as well, so neither direction wraps.
    view_.HandleCommand(id::kPreviousBookmark);
    EXPECT_EQ(Selection(document_), "40:0-40:0");
}

TEST_F(ViewFindTest, ToolButtonsSelectTheNextAndPreviousTWord)
{
    std::string program = "%\nO1000\n";
    for (int i = 0; i < 60; ++i)
        program += "G1 X" + std::to_string(i) + "\n";
    program += "N100 T0101 M6\n";
    for (int i = 0; i < 30; ++i)
        program += "G1 Y" + std::to_string(i) + "\n";
    program += "N200 T0202 (T0303)\nM30";
    SetText(program);
    view_.HandleCommand(id::kNextTool);
    EXPECT_EQ(Selection(document_), "62:5-62:10");
    // A tool word found outside the view is scrolled to like a bookmark, half a page from the top.
    EXPECT_EQ(view_.TopLine(), 62 - view_.VisibleLineCount() / 2);
    view_.HandleCommand(id::kNextTool);
    EXPECT_EQ(Selection(document_), "93:5-93:10");
    view_.HandleCommand(id::kNextTool);
    EXPECT_EQ(Selection(document_), "93:5-93:10") << "the comment is no tool word";
    view_.HandleCommand(id::kPreviousTool);
    EXPECT_EQ(Selection(document_), "62:5-62:10");
    view_.HandleCommand(id::kPreviousTool);
    EXPECT_EQ(Selection(document_), "62:5-62:10");
}

// --- the Replace dialog --------------------------------------------------------------------

class ViewReplaceTest : public ViewFindTest {
protected:
    TextEditReplaceDialog& ReplaceDialog()
    {
        // Works as FindDialog does: the dialog is made once and stays in the view, so a test can
        // read its scope and histories after it has closed.
        if (!view_.m_ReplaceDialog)
            view_.m_ReplaceDialog = new TextEditReplaceDialog(&view_);
        return static_cast<TextEditReplaceDialog&>(*view_.m_ReplaceDialog);
    }
    static bool IsChecked(QDialog& d, int control) { return IsButtonChecked(&d, control); }
    static bool IsEnabled(QDialog& d, int control) { return FindControl(&d, control)->isEnabled(); }
    static bool IsDefault(QDialog& d, int control)
    {
        return FindControl<QPushButton>(&d, control)->isDefault();
    }
};

TEST_F(ViewReplaceTest, ReplaceAllInTheWholeFileIsOneUndoAndReportsTheCount)
{
    SetText("G1 G1 G1");
    test::ScriptedModalDialogs dialogs;
    test::ScriptedMessageBoxes boxes;
    dialogs.Expect({[](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Replace");
        EXPECT_TRUE(IsChecked(d, TextEditReplaceDialog::kWholeFile));
        // The scope for the selection is offered only if something is selected when the dialog
        // opens.
        EXPECT_FALSE(IsEnabled(d, TextEditReplaceDialog::kSelection)) << "nothing was selected";
        EXPECT_TRUE(IsDefault(d, TextEditReplaceDialog::kFindNext));
        EXPECT_FALSE(IsEnabled(d, TextEditReplaceDialog::kReplaceAll));
        test::TypeText(d, TextEditReplaceDialog::kFindText, "G1");
        test::TypeText(d, TextEditReplaceDialog::kReplaceText, "G01");
        EXPECT_TRUE(IsEnabled(d, TextEditReplaceDialog::kReplaceAll));
        // Replace needs a match found first, whereas a text in the find box is enough for Replace
        // All.
        EXPECT_FALSE(IsEnabled(d, TextEditReplaceDialog::kReplace));
        test::ClickControl(d, TextEditReplaceDialog::kReplaceAll);
        // The second run finds nothing, since G01 does not contain G1. It reports 0 and leaves no
        // undo step, which is why two undos further down are enough for three runs.
        test::ClickControl(d, TextEditReplaceDialog::kReplaceAll);
        // With the blank included, "G01 G01 G01" has two matches, as no blank follows the last
        // word. Both lose their blank, which gives G01G01G01.
        test::TypeText(d, TextEditReplaceDialog::kFindText, "G01 ");
        test::ClickControl(d, TextEditReplaceDialog::kReplaceAll);
        test::PressCancel(d);
    }});
    view_.HandleCommand(id::kReplace);
    EXPECT_EQ(boxes.Texts(), (std::vector<QString>{"3 occurrences replaced.", "0 occurrences replaced.",
                                                   "2 occurrences replaced."}));
    EXPECT_EQ(Text(document_), "G01G01G01");
    EXPECT_EQ(Selection(document_), "0:0-0:0");
    view_.HandleCommand(id::kUndo);
    EXPECT_EQ(Text(document_), "G01 G01 G01");
    view_.HandleCommand(id::kUndo);
    EXPECT_EQ(Text(document_), "G1 G1 G1") << "one undo per Replace All";
    // G1 was used for two runs but stands in the history once, and the text used last comes first.
    EXPECT_EQ(ReplaceDialog().m_FindHistory, (std::vector<std::u16string>{u"G01 ", u"G1"}));
    EXPECT_EQ(ReplaceDialog().m_ReplaceHistory, (std::vector<std::u16string>{u"G01"}));
}

TEST_F(ViewReplaceTest, OneOccurrenceIsSingular)
{
    SetText("G1 X1");
    test::ScriptedModalDialogs dialogs;
    test::ScriptedMessageBoxes boxes;
    dialogs.Expect({[](QDialog& d) {
        // The lower case x1 matches X1, and what goes in is the replacement as typed.
        test::TypeText(d, TextEditReplaceDialog::kFindText, "x1");
        test::TypeText(d, TextEditReplaceDialog::kReplaceText, "X2");
        test::ClickControl(d, TextEditReplaceDialog::kReplaceAll);
        test::PressCancel(d);
    }});
    view_.HandleCommand(id::kReplace);
    EXPECT_EQ(boxes.Texts(), (std::vector<QString>{"1 occurrence replaced."}));
    EXPECT_EQ(Text(document_), "G1 X2");
}

TEST_F(ViewReplaceTest, FindNextThenReplaceStepsThroughTheSelection)
{
    SetText("G1 A\nG1 G1 B G1\nG1 C");
    document_.SetAnchor({0, 2, -1});
    // The scope runs from 0:2 to 1:9. It leaves out the G1 at 0:0, which begins before it, and the
    // one at 1:8, which ends at 10.
    document_.SetCaret({1, 9, -1});   // the selection ends inside the last "G1" of line 1
    test::ScriptedModalDialogs dialogs;
    test::ScriptedMessageBoxes boxes;
    // The answers are used in order: Yes for the first Find Next, No once both matches have been
    // replaced.
    boxes.Answer({DialogResult::Yes, DialogResult::No});
    dialogs.Expect({[&](QDialog& d) {
        EXPECT_TRUE(IsChecked(d, TextEditReplaceDialog::kSelection)) << "the selection spans lines";
        EXPECT_TRUE(IsDefault(d, TextEditReplaceDialog::kReplaceAll));
        test::TypeText(d, TextEditReplaceDialog::kFindText, "G1");
        test::TypeText(d, TextEditReplaceDialog::kReplaceText, "G01");
        // From the later end of the selection: nothing there, so the
        // question first; from the top means from the selection's start.
        test::ClickControl(d, TextEditReplaceDialog::kFindNext);
        EXPECT_EQ(Selection(document_), "1:0-1:2");
        EXPECT_TRUE(IsEnabled(d, TextEditReplaceDialog::kReplace));
        // Replace also moves on to the next match. The line is now "G01 G1 B G1", so that one
        // stands at 4 to 6.
        test::ClickControl(d, TextEditReplaceDialog::kReplace);
        EXPECT_EQ(Selection(document_), "1:4-1:6");
        test::ClickControl(d, TextEditReplaceDialog::kReplace);
        // The G1 after "B" ends past the selection's end: the question, No.
        EXPECT_FALSE(IsEnabled(d, TextEditReplaceDialog::kReplace));
        EXPECT_EQ(boxes.Texts(), (std::vector<QString>{kWrapDown, kWrapDown}));
        test::PressCancel(d);
    }});
    view_.HandleCommand(id::kReplace);
    EXPECT_EQ(Text(document_), "G1 A\nG01 G01 B G1\nG1 C");
    // Each replacement is one longer than G1, so the end moves from 9 to 11. When the dialog
    // closes, this range is selected in place of the last match.
    EXPECT_EQ(Selection(document_), "0:2-1:11") << "the selection again, its end moved by the longer texts";
    view_.HandleCommand(id::kUndo);
    EXPECT_EQ(Text(document_), "G1 A\nG01 G1 B G1\nG1 C") << "one undo step per replacement";
}

TEST_F(ViewReplaceTest, ReplaceAllInTheSelectionKeepsItsRange)
{
    SetText("G1 A\nG1 G1 B G1\nG1 C");
    document_.SetAnchor({1, 9, -1});
    // The caret is placed before the anchor, a selection made backwards. The scope is the same as
    // for a forward one, and afterwards the earlier end comes first.
    document_.SetCaret({0, 2, -1});
    test::ScriptedModalDialogs dialogs;
    test::ScriptedMessageBoxes boxes;
    dialogs.Expect({[](QDialog& d) {
        test::TypeText(d, TextEditReplaceDialog::kFindText, "G1");
        test::TypeText(d, TextEditReplaceDialog::kReplaceText, "G01");
        test::ClickControl(d, TextEditReplaceDialog::kReplaceAll);
        test::PressCancel(d);
    }});
    view_.HandleCommand(id::kReplace);
    // The G1 before the start and the one reaching past the end are left alone. The two between
    // them shift the end from 9 to 11.
    EXPECT_EQ(boxes.Texts(), (std::vector<QString>{"2 occurrences replaced."}));
    EXPECT_EQ(Text(document_), "G1 A\nG01 G01 B G1\nG1 C");
    EXPECT_EQ(Selection(document_), "0:2-1:11");
}

TEST_F(ViewReplaceTest, ASelectionWithinALineIsTheTextAndTheScope)
{
    SetText("G1 X1\nG1 X1 X1");
    document_.SetAnchor({1, 3, -1});
    document_.SetCaret({1, 5, -1});
    test::ScriptedModalDialogs dialogs;
    test::ScriptedMessageBoxes boxes;
    dialogs.Expect({[&](QDialog& d) {
        // A selection within one line does two jobs: it fills the find box, and it limits what is
        // replaced.
        EXPECT_EQ(ControlText(FindControl(&d, TextEditReplaceDialog::kFindText)), "X1");
        EXPECT_TRUE(IsChecked(d, TextEditReplaceDialog::kSelection));
        EXPECT_FALSE(IsChecked(d, TextEditReplaceDialog::kWholeFile));
        EXPECT_TRUE(IsDefault(d, TextEditReplaceDialog::kReplaceAll));
        test::TypeText(d, TextEditReplaceDialog::kReplaceText, "X2");
        test::ClickControl(d, TextEditReplaceDialog::kReplaceAll);
        test::PressCancel(d);
    }});
    view_.HandleCommand(id::kReplace);
    EXPECT_EQ(boxes.Texts(), (std::vector<QString>{"1 occurrence replaced."}));
    EXPECT_EQ(Text(document_), "G1 X1\nG1 X2 X1") << "only the selected X1";
    // 0 stands for the selection scope; the whole file is 1, as the next test shows.
    EXPECT_EQ(ReplaceDialog().m_Scope, 0);
    // X2 is as long as X1, so the restored selection has the same columns as before.
    EXPECT_EQ(Selection(document_), "1:3-1:5");
}

TEST_F(ViewReplaceTest, WithoutASelectionTheScopeIsTheWholeFileAndFindNextTheDefault)
{
    SetText("G1 X1\nG1 X1");
    document_.MoveTo({1, 5, -1});   // past the last match
    test::ScriptedModalDialogs dialogs;
    test::ScriptedMessageBoxes boxes;
    boxes.Answer(DialogResult::Yes);
    dialogs.Expect({[&](QDialog& d) {
        EXPECT_TRUE(IsChecked(d, TextEditReplaceDialog::kWholeFile));
        EXPECT_FALSE(IsEnabled(d, TextEditReplaceDialog::kSelection));
        EXPECT_TRUE(IsDefault(d, TextEditReplaceDialog::kFindNext));
        test::TypeText(d, TextEditReplaceDialog::kFindText, "X1");
        // The search starts at the caret, at the very end of the text, so it has to ask. Yes leads
        // it to the first X1.
        test::ClickControl(d, TextEditReplaceDialog::kFindNext);
        EXPECT_EQ(Selection(document_), "0:3-0:5") << "wrapped to the top";
        // Editing the find text disables Replace until the next search.
        test::TypeText(d, TextEditReplaceDialog::kFindText, "G");
        // The selection is still the X1 found before, which no longer fits the text in the box.
        EXPECT_FALSE(IsEnabled(d, TextEditReplaceDialog::kReplace));
        test::PressCancel(d);
    }});
    view_.HandleCommand(id::kReplace);
    EXPECT_EQ(boxes.Texts(), (std::vector<QString>{kWrapDown}));
    EXPECT_EQ(ReplaceDialog().m_Scope, 1);
    EXPECT_EQ(Selection(document_), "0:3-0:5") << "the whole-file scope leaves the selection found";
}

TEST_F(ViewReplaceTest, ReplaceNeverOverwritesASelectionThatIsNoMatch)
{
    SetText("G1 X1 G1");
    test::ScriptedModalDialogs dialogs;
    test::ScriptedMessageBoxes boxes;
    dialogs.Expect({[&](QDialog& d) {
        test::TypeText(d, TextEditReplaceDialog::kFindText, "G1");
        test::TypeText(d, TextEditReplaceDialog::kReplaceText, "G2");
        // Finds the G1 at 0:0 and enables Replace, so the click further down really reaches the
        // replacement.
        test::ClickControl(d, TextEditReplaceDialog::kFindNext);
        // The selection changes behind the dialog's back.
        document_.SetAnchor({0, 3, -1});
        document_.SetCaret({0, 5, -1});
        // The selected X1 is compared with the search text and refused. The click then acts as a
        // plain Find Next from behind it, which gives the G1 at 6 to 8.
        test::ClickControl(d, TextEditReplaceDialog::kReplace);
        EXPECT_EQ(Text(document_), "G1 X1 G1") << "X1 stays";
        EXPECT_EQ(Selection(document_), "0:6-0:8") << "the next match instead";
        test::PressCancel(d);
    }});
    view_.HandleCommand(id::kReplace);
    // The next match lay further down in the text, so no wrap question came up.
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(ViewReplaceTest, TheDialogsLookAsAUserSeesThem)
{
    SetText("G1 X1");
    ReplaceDialog().m_FindHistory = {u"G1"};
    test::ScriptedModalDialogs dialogs;
    QImage find_picture, replace_picture;
    // The two scripts are used in the order they were queued, so Find has to be opened before
    // Replace.
    dialogs.Expect({[&](QDialog& d) {
        // The picture has to be taken while the dialog is open, and it is kept outside the lambda
        // for the checks at the end.
        find_picture = d.grab().toImage();
        test::PressCancel(d);
    }});
    dialogs.Expect({[&](QDialog& d) {
        replace_picture = d.grab().toImage();
        test::PressCancel(d);
    }});
    view_.HandleCommand(id::kFind);
    view_.HandleCommand(id::kReplace);
    // The sizes just show that something was drawn. Judging the looks is left to a person, who
    // gets the files by setting the environment variable.
    EXPECT_GT(find_picture.width(), 100);
    EXPECT_GT(replace_picture.width(), 100);
    if (const char* dir = std::getenv("OVRA_SAVE_PICTURES")) {
        find_picture.save(QString::fromUtf8(dir) + "/find_dialog.png");
        replace_picture.save(QString::fromUtf8(dir) + "/replace_dialog.png");
    }
}

}  // namespace
}  // namespace ovra
