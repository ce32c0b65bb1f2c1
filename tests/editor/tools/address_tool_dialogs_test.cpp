/*
 * Drives the Modify Values and Rotate dialogs through scripted button presses and compares the
 * document's text, caret, selection, undo steps and message texts with what is expected. Some
 * tests open a dialog through the view's command, so the object the view keeps can be inspected
 * and opened again; others build a dialog on the view and run it directly. A script is a list of
 * steps run in order while the dialog is open, so each step sees the effect of the press before
 * it, and the last step has to close the dialog. Scripts and message box recorders must be in
 * place before the dialog opens.
 */
#include "editor/tools/text_edit_modify_values_dialog.h"
#include "editor/tools/text_edit_rotate_dialog.h"
#include "editor/view/text_edit_commands.h"
#include "editor/view/text_edit_view.h"
#include "nc/text_edit_document.h"
#include "platform/ui/dialog_controls.h"
#include "tests/editor/tools/editor_tool_view_test.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/scripted_services.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace ovra {
namespace {

namespace id = editor_command;

using Modify = TextEditModifyValuesDialog;
using Rotate = TextEditRotateDialog;

// The operation list's entries, sorted as the list shows them.
constexpr int kAdd = 0;
constexpr int kDivide = 1;
constexpr int kMultiply = 2;

// Looks the row up by its letter. A letter without a row gives the first row rather than a
// failure, so callers must pass one that is in kRows.
const Modify::RowControls& RowOf(char16_t letter)
{
    for (const Modify::RowControls& row : Modify::kRows)
        if (row.letter == letter)
            return row;
    return Modify::kRows[0];
}

// Checks the letter's row and fills it in.
void FillRow(QDialog& d, char16_t letter, const QString& operand, int operation, int decimals)
{
    const Modify::RowControls& row = RowOf(letter);
    test::SetChecked(d, row.check, true);
    test::TypeText(d, row.operand, operand);
    test::SelectItem(d, row.operation, operation);
    // The index doubles as the number of decimals: 3 selects "3", and X1.5 times 2 is then written
    // X3.000.
    test::SelectItem(d, row.decimals, decimals);
}

// Delivers the key press directly and returns after it has been handled, so effects such as a
// closing dialog can be checked on the next line. The event stays on the stack because sendEvent
// does not take ownership.
void PressKey(QWidget* target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

class AddressToolDialogsTest : public test::EditorToolViewTest {
protected:
    // The two ends may come in either order: a caret before the anchor makes a backward selection,
    // which the last rotate case relies on.
    void Select(TextPosition anchor, TextPosition caret)
    {
        document_.SetAnchor(anchor);
        document_.SetCaret(caret);
    }
};

// Covers one dialog object over two openings. The first opening makes two separate changes and is
// cancelled, both are then undone, and the second opening must show the values left by the first.
TEST_F(AddressToolDialogsTest, ModifyRewritesTheProgramStaysOpenAndKeepsItsValues)
{
    CommandUiState state;
    ASSERT_TRUE(view_->UpdateCommandUi(id::kModifyValues, state));
    EXPECT_TRUE(state.enabled);

    SetText(u"N10 G1 X1.5 Y2\nN20 X-1 (X9)");
    // Starts the caret on the second line, so that finding it at {0, 0} after the press proves
    // that Modify moved it.
    document_.MoveTo({1, 3, -1});
    test::ScriptedMessageBoxes boxes;
    // The command returns after the dialog has closed, so all three steps are queued before it is
    // issued.
    test::ScriptedModalDialogs dialogs;
    dialogs.Expect({[](QDialog& d) {
                        EXPECT_EQ(d.windowTitle(), QStringLiteral("Modify Values"));
                        // The first opening: every row unchecked, "Multiply" and "3".
                        for (const Modify::RowControls& row : Modify::kRows) {
                            EXPECT_FALSE(IsButtonChecked(&d, row.check));
                            EXPECT_EQ(ControlText(FindControl(&d, row.operation)), QStringLiteral("Multiply"));
                            EXPECT_EQ(ControlText(FindControl(&d, row.decimals)), QStringLiteral("3"));
                        }
                        auto* operations = FindControl<QComboBox>(&d, RowOf(u'X').operation);
                        ASSERT_NE(operations, nullptr);
                        // Entries 0 and 3 pin the order of the list. FillRow selects by index, so
                        // a changed order would make it pick another operation.
                        EXPECT_EQ(operations->itemText(0), QStringLiteral("Add"));
                        EXPECT_EQ(operations->itemText(3), QStringLiteral("Subtract"));
                        EXPECT_EQ(FindControl<QComboBox>(&d, RowOf(u'R').decimals)->count(), 6);
                        // No selection: the whole program, and 1940 is off.
                        EXPECT_FALSE(FindControl(&d, Modify::kSelectionOnly)->isEnabled());
                        EXPECT_FALSE(IsButtonChecked(&d, Modify::kSelectionOnly));
                        EXPECT_EQ(FindControl(&d, 1), nullptr) << "no OK button";
                        FillRow(d, u'X', QStringLiteral("2"), kMultiply, 3);
                        test::ClickControl(d, Modify::kModifyButton);
                    },
                    [this](QDialog& d) {
                        // 1.5 x 2 = 3 and -1 x 2 = -2, both written with three decimals. X9 is
                        // inside a comment and stays.
                        EXPECT_EQ(Text(), u"N10 G1 X3.000 Y2\nN20 X-2.000 (X9)");
                        EXPECT_EQ(document_.Caret(), (TextPosition{0, 0}));
                        EXPECT_FALSE(document_.HasSelection());
                        // Another press is its own change.
                        FillRow(d, u'Y', QStringLiteral("0.6"), kAdd, 0);
                        // X is still checked from the first press. Left on, it would be doubled
                        // again, to X6.000. Y becomes 2 + 0.6 = 2.6, which rounds to 3 with no
                        // decimals.
                        test::SetChecked(d, RowOf(u'X').check, false);
                        test::ClickControl(d, Modify::kModifyButton);
                    },
                    [this](QDialog& d) {
                        EXPECT_EQ(Text(), u"N10 G1 X3.000 Y3\nN20 X-2.000 (X9)");
                        // Saves a picture of the dialog when the variable names a folder; the
                        // checks do not depend on it.
                        if (const char* folder = std::getenv("OVRA_SAVE_GRABS"))
                            d.grab().save(QString::fromUtf8(folder) + QStringLiteral("/modify_values.png"));
                        test::PressCancel(d);   // Esc
                    }});
    EXPECT_TRUE(view_->HandleCommand(id::kModifyValues));
    EXPECT_TRUE(boxes.Texts().empty());

    // Each press is one undo step however many words it rewrote. The first undo takes back Y, the
    // second both X words, and then nothing is left to undo.
    view_->HandleCommand(id::kUndo);
    EXPECT_EQ(Text(), u"N10 G1 X3.000 Y2\nN20 X-2.000 (X9)");
    view_->HandleCommand(id::kUndo);
    EXPECT_EQ(Text(), u"N10 G1 X1.5 Y2\nN20 X-1 (X9)");
    EXPECT_FALSE(document_.CanUndo());

    // The view keeps the dialog after it closes and opens the same object next time. This pointer
    // is used again after the second opening and would dangle if the view made a new dialog for
    // each command.
    auto* dialog = qobject_cast<Modify*>(view_->m_ModifyValuesDialog.data());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_Checked[u'X'], 0);
    EXPECT_EQ(dialog->m_Checked[u'Y'], 1);
    EXPECT_EQ(dialog->m_Operand[u'Y'], QStringLiteral("0.6"));
    // Operation and decimals are kept as the text of the entry, not as its index.
    EXPECT_EQ(dialog->m_Operation[u'Y'], QStringLiteral("Add"));
    EXPECT_EQ(dialog->m_Decimals[u'Y'], QStringLiteral("0"));

    // Enter closes it too, keeping what was typed.
    dialogs.Expect({[](QDialog& d) {
        EXPECT_TRUE(IsButtonChecked(&d, RowOf(u'Y').check));
        EXPECT_EQ(ControlText(FindControl(&d, RowOf(u'Y').operand)), QStringLiteral("0.6"));
        EXPECT_EQ(ControlText(FindControl(&d, RowOf(u'Y').operation)), QStringLiteral("Add"));
        // An unchecked row keeps its operand too: X was cleared before the second press, yet its
        // "2" is still there.
        EXPECT_EQ(ControlText(FindControl(&d, RowOf(u'X').operand)), QStringLiteral("2"));
        test::TypeText(d, RowOf(u'Y').operand, QStringLiteral("7"));
        QWidget* edit = FindControl(&d, RowOf(u'Y').operand);
        // The key goes to the edit that has the focus, as it would when typed. Y is checked with
        // "Add" and no decimals, so an Enter that ran Modify would turn Y2 into Y9.
        edit->setFocus();
        PressKey(edit, Qt::Key_Return);
    }});
    EXPECT_TRUE(view_->HandleCommand(id::kModifyValues));
    EXPECT_EQ(dialog->m_Operand[u'Y'], QStringLiteral("7"));
    EXPECT_EQ(Text(), u"N10 G1 X1.5 Y2\nN20 X-1 (X9)") << "Enter modifies nothing";
}

// Each refused press must show exactly one message, leave the text alone and add no undo step.
TEST_F(AddressToolDialogsTest, ModifyRefusesWithItsMessagesAndChangesNothing)
{
    // The operand has to read as a finite number to its last character: "12ab" and "1 " fail on
    // what follows the digits, and 1e400 is beyond the range of a double. Zero is a valid number
    // but is refused as a divisor.
    const struct {
        const char* name;
        QString operand;
        int operation;
        bool check;
        const char* message;
    } cases[] = {
        {"nothing checked", "2", kMultiply, false, "No values were modified."},
        {"letters followed by the number", "12ab", kMultiply, true, "Invalid configuration specified."},
        {"empty operand", "", kMultiply, true, "Invalid configuration specified."},
        {"blank after the number", "1 ", kMultiply, true, "Invalid configuration specified."},
        {"too large", "1e400", kMultiply, true, "Invalid configuration specified."},
        {"not a number", "nan", kAdd, true, "Invalid configuration specified."},
        {"division by 0", "0", kDivide, true, "Invalid configuration specified."},
    };
    for (const auto& c : cases) {
        SetText(u"X1 Y1");
        test::ScriptedMessageBoxes boxes;
        Modify dialog(view_);
        // A refused press leaves the dialog open, so a cancel step has to follow to end the modal
        // run.
        test::RunModal(dialog, {[&](QDialog& d) {
                                    FillRow(d, u'X', c.operand, c.operation, 3);
                                    // FillRow checks the row, so the case's own state is set after
                                    // it; the other order would lose the unchecked case.
                                    test::SetChecked(d, RowOf(u'X').check, c.check);
                                    test::ClickControl(d, Modify::kModifyButton);
                                },
                                test::CancelStep()});
        EXPECT_EQ(boxes.Texts(), (std::vector<QString>{QString::fromUtf8(c.message)})) << c.name;
        EXPECT_EQ(Text(), u"X1 Y1") << c.name;
        EXPECT_FALSE(document_.CanUndo()) << c.name;
    }

    // A checked letter the program does not use.
    SetText(u"X1 Y1");
    test::ScriptedMessageBoxes boxes;
    Modify dialog(view_);
    test::RunModal(dialog, {[&](QDialog& d) {
                                // "1e2" is a valid operand, so the message can come only from the
                                // missing K word, not from the configuration.
                                FillRow(d, u'K', QStringLiteral("1e2"), kMultiply, 3);
                                test::ClickControl(d, Modify::kModifyButton);
                            },
                            test::CancelStep()});
    EXPECT_EQ(boxes.Texts(), (std::vector<QString>{QStringLiteral("No values were modified.")}));
}

// Words are chosen by the exact ends of the selection, but the selection left afterwards covers
// whole lines.
TEST_F(AddressToolDialogsTest, ModifySelectionOnlyRewritesTheSelectedWordsAndSelectsTheWholeLines)
{
    SetText(u"X1 Y1\nX2 Y2\nX3 Y3\nX4");
    Select({0, 3, -1}, {2, 2, -1});
    test::ScriptedMessageBoxes boxes;
    Modify dialog(view_);
    test::RunModal(dialog, {[&](QDialog& d) {
                                EXPECT_TRUE(FindControl(&d, Modify::kSelectionOnly)->isEnabled());
                                EXPECT_TRUE(IsButtonChecked(&d, Modify::kSelectionOnly));
                                FillRow(d, u'X', QStringLiteral("1e2"), kMultiply, 0);
                                FillRow(d, u'Y', QStringLiteral("1e2"), kMultiply, 0);
                                test::ClickControl(d, Modify::kModifyButton);
                            },
                            test::CancelStep()});
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(Text(), u"X1 Y100\nX200 Y200\nX300 Y3\nX4");
    EXPECT_EQ(document_.Caret(), (TextPosition{0, 0}));
    // The anchor goes to the end of the last rewritten line as it is now: "X3 Y3" had 5
    // characters, "X300 Y3" has 7.
    EXPECT_EQ(document_.Anchor(), (TextPosition{2, 7}));

    // With 1940 cleared the whole program is processed.
    Select({1, 0, -1}, {1, 1, -1});
    test::RunModal(dialog, {[&](QDialog& d) {
                                FillRow(d, u'X', QStringLiteral("2"), kDivide, 0);
                                // The same dialog object runs a second time and still has Y
                                // checked with 1e2. Left on, Y would be multiplied again.
                                test::SetChecked(d, RowOf(u'Y').check, false);
                                test::SetChecked(d, Modify::kSelectionOnly, false);
                                test::ClickControl(d, Modify::kModifyButton);
                            },
                            test::CancelStep()});
    // 1 / 2 = 0.5 is written as 0 with no decimals, while 200, 300 and 4 halve exactly. X4, which
    // the first run left alone, is now processed too.
    EXPECT_EQ(Text(), u"X0 Y100\nX100 Y200\nX150 Y3\nX2");
    EXPECT_EQ(document_.Caret(), (TextPosition{0, 0}));
    EXPECT_FALSE(document_.HasSelection());
}

// Unlike Modify, a successful OK closes the dialog, so one step is enough for the first opening. A
// press that renames nothing keeps it open.
TEST_F(AddressToolDialogsTest, RotateSwapsClosesAndKeepsTheLettersAsTyped)
{
    CommandUiState state;
    ASSERT_TRUE(view_->UpdateCommandUi(id::kRotate, state));
    EXPECT_TRUE(state.enabled);

    SetText(u"G1 X1 Y2\nG2 X3 Y4 I1");
    test::ScriptedMessageBoxes boxes;
    test::ScriptedModalDialogs dialogs;
    dialogs.Expect({[](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Rotate"));
        EXPECT_FALSE(FindControl(&d, Rotate::kSelectionOnly)->isEnabled());
        test::TypeText(d, Rotate::kFrom[0], QStringLiteral("x"));
        test::TypeText(d, Rotate::kTo[0], QStringLiteral("y"));
        test::TypeText(d, Rotate::kFrom[1], QStringLiteral("Y"));
        test::TypeText(d, Rotate::kTo[1], QStringLiteral("XZ"));   // one character at the most
        if (const char* folder = std::getenv("OVRA_SAVE_GRABS"))
            d.grab().save(QString::fromUtf8(folder) + QStringLiteral("/rotate.png"));
        test::PressOk(d);
    }});
    EXPECT_TRUE(view_->HandleCommand(id::kRotate));
    EXPECT_TRUE(boxes.Texts().empty());
    // Both renames apply to the original letters. One after the other, X1 would become Y1 and then
    // X1 again. The lower-case letters typed match the program's capitals and are written as
    // capitals.
    EXPECT_EQ(Text(), u"G1 Y1 X2\nG2 Y3 X4 I1");
    EXPECT_EQ(document_.Caret(), (TextPosition{0, 0}));
    EXPECT_FALSE(document_.HasSelection());

    auto* dialog = qobject_cast<Rotate*>(view_->m_RotateDialog.data());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_From[0], QStringLiteral("x"));
    EXPECT_EQ(dialog->m_To[1], QStringLiteral("X"));

    // Two presses that rename nothing and a cancel share one opening, which shows that the dialog
    // stays open after each message.
    dialogs.Expect({[](QDialog& d) {
                        EXPECT_EQ(ControlText(FindControl(&d, Rotate::kFrom[0])), QStringLiteral("x"));
                        EXPECT_EQ(ControlText(FindControl(&d, Rotate::kTo[0])), QStringLiteral("y"));
                        // X -> X alone renames nothing.
                        test::TypeText(d, Rotate::kTo[0], QStringLiteral("X"));
                        // Emptying the From letter switches the second pair off. Otherwise Y to X
                        // would still rename words and close the dialog before the next step.
                        test::TypeText(d, Rotate::kFrom[1], QString());
                        test::PressOk(d);
                    },
                    [](QDialog& d) {
                        test::TypeText(d, Rotate::kFrom[2], QStringLiteral("Q"));
                        test::TypeText(d, Rotate::kTo[2], QStringLiteral("R"));
                        test::PressOk(d);   // no Q word
                    },
                    [](QDialog& d) { test::PressCancel(d); }});
    EXPECT_TRUE(view_->HandleCommand(id::kRotate));
    // One message for each of the two refused presses; the cancel adds none.
    EXPECT_EQ(boxes.Texts(), (std::vector<QString>(2, QStringLiteral("No values were rotated."))));
    EXPECT_EQ(Text(), u"G1 Y1 X2\nG2 Y3 X4 I1");
    EXPECT_EQ(dialog->m_From[2], QStringLiteral("Q")) << "Cancel keeps the letters";
    EXPECT_EQ(dialog->m_To[0], QStringLiteral("X"));

    // A single undo brings back the first program, so the refused presses left no undo steps
    // behind.
    view_->HandleCommand(id::kUndo);
    EXPECT_EQ(Text(), u"G1 X1 Y2\nG2 X3 Y4 I1");
    EXPECT_FALSE(document_.CanUndo());
}

TEST_F(AddressToolDialogsTest, RotateSelectionPlacesTheCaretByTheRangesFirstLine)
{
    const struct {
        TextPosition anchor;
        TextPosition caret;
        const char* expected;
        TextPosition expected_anchor;
        TextPosition expected_caret;
    } cases[] = {
        // From line 0 at column 5: the caret stays there, nothing selected.
        {{0, 5, -1}, {2, 2, -1}, "X1 Y2 X3\nY1 Z2 X3\nY1 Y2 Z3", {0, 5}, {0, 5}},
        // From a later line: the rewritten lines are selected.
        {{2, 8, -1}, {1, 3, -1}, "X1 Y2 Z3\nX1 Z2 X3\nY1 Z2 X3", {2, 8}, {1, 0}},
    };
    for (const auto& c : cases) {
        SetText(u"X1 Y2 Z3\nX1 Y2 Z3\nX1 Y2 Z3");
        Select(c.anchor, c.caret);
        test::ScriptedMessageBoxes boxes;
        Rotate dialog(view_);
        const int result = test::RunModal(dialog, {[](QDialog& d) {
                                              EXPECT_TRUE(IsButtonChecked(&d, Rotate::kSelectionOnly));
                                              // The three pairs form a ring, X to Y to Z to X.
                                              // Applied in sequence they would turn every word
                                              // into X; applied at once, X1 Y2 Z3 becomes Y1 Z2
                                              // X3.
                                              test::TypeText(d, Rotate::kFrom[0], QStringLiteral("X"));
                                              test::TypeText(d, Rotate::kTo[0], QStringLiteral("Y"));
                                              test::TypeText(d, Rotate::kFrom[1], QStringLiteral("Y"));
                                              test::TypeText(d, Rotate::kTo[1], QStringLiteral("Z"));
                                              test::TypeText(d, Rotate::kFrom[2], QStringLiteral("Z"));
                                              test::TypeText(d, Rotate::kTo[2], QStringLiteral("X"));
                                              test::PressOk(d);
                                          }});
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_TRUE(boxes.Texts().empty());
        // Widens the expected text character by character, which is correct because the table
        // holds ASCII only.
        EXPECT_EQ(Text(), std::u16string(c.expected, c.expected + std::char_traits<char>::length(c.expected)));
        EXPECT_EQ(document_.Anchor(), c.expected_anchor) << c.expected;
        EXPECT_EQ(document_.Caret(), c.expected_caret) << c.expected;
        // All rewritten lines come back with one undo.
        view_->HandleCommand(id::kUndo);
        EXPECT_EQ(Text(), u"X1 Y2 Z3\nX1 Y2 Z3\nX1 Y2 Z3");
    }
}

}  // namespace
}  // namespace ovra
