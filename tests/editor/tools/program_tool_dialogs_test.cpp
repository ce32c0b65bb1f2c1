/*
 * Drives the properties, cycle time and renumber dialogs through the commands of a shown view, and
 * checks their controls, the messages they raise and the text, selection and undo state left in
 * the document. Because a modal dialog holds up the call that opens it, the steps are queued with
 * Expect before HandleCommand is called; a refused OK or Cancel leaves the dialog open, and the
 * next step of the list takes over. Two tests build a dialog themselves and pass the steps to
 * RunModal, which also gives them the dialog's result.
 */
#include "editor/tools/text_edit_cycle_time_dialog.h"
#include "editor/tools/text_edit_properties_dialog.h"
#include "editor/tools/text_edit_renumber_dialog.h"
#include "editor/view/text_edit_commands.h"
#include "editor/view/text_edit_view.h"
#include "nc/text_edit_document.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/service.h"
#include "tests/editor/text_position_at.h"
#include "tests/editor/tools/editor_tool_view_test.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/scripted_services.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace ovra {
namespace {

namespace id = editor_command;

using Dialog = TextEditCycleTimeDialog;
using RenumberDialog = TextEditRenumberDialog;

// Every row of a report list, its cells joined by "|".
std::vector<QString> Rows(const QTableWidget& list)
{
    // item() returns null for a cell that was never filled, so Rows needs a table whose cells all
    // hold an item. The padding of the numbers stays in the strings and is compared too.
    std::vector<QString> rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list.columnCount(); ++column)
            cells << list.item(row, column)->text();
        rows.push_back(cells.join(QLatin1Char('|')));
    }
    return rows;
}

using ProgramToolDialogsTest = test::EditorToolViewTest;

TEST_F(ProgramToolDialogsTest, PropertiesListRangesAndToolsAndAreRebuiltAtEveryOpening)
{
    // The document is still empty here, so the command must be enabled without a program.
    CommandUiState state;
    ASSERT_TRUE(view_->UpdateCommandUi(id::kProperties, state));
    EXPECT_TRUE(state.enabled);

    SetText(u"T1 X10\nT2 X-2.5 F\nT1\nT3 S1200");
    test::ScriptedModalDialogs dialogs;
    dialogs.Expect({[](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Properties"));
        auto* ranges = FindControl<QTableWidget>(&d, TextEditPropertiesDialog::kRangeList);
        auto* tools = FindControl<QTableWidget>(&d, TextEditPropertiesDialog::kToolList);
        ASSERT_NE(ranges, nullptr);
        ASSERT_NE(tools, nullptr);
        EXPECT_EQ(Rows(*ranges), (std::vector<QString>{
                                     "X|  -2.50000|  10.00000", "Y|-|-", "Z|-|-", "I|-|-", "J|-|-", "K|-|-",
                                     "F|-|-", "S|1200.00000|1200.00000", "R|-|-"}));
        EXPECT_EQ(Rows(*tools), (std::vector<QString>{"1", "2", "3"}));
        EXPECT_EQ(ranges->horizontalHeaderItem(0)->text(), QStringLiteral("Desc"));
        EXPECT_EQ(tools->horizontalHeaderItem(0)->text(), QStringLiteral("Index"));
        // The fifth is cut to whole pixels before it is doubled: a viewport of 303 pixels gives
        // columns of 60, 120 and 120, while 303 * 2 / 5 would give 121.
        const int w = ranges->viewport()->width();
        EXPECT_EQ(ranges->columnWidth(0), w / 5);
        EXPECT_EQ(ranges->columnWidth(1), (w / 5) * 2);
        EXPECT_EQ(ranges->columnWidth(2), (w / 5) * 2);
        EXPECT_TRUE(ranges->item(0, 1)->textAlignment() & Qt::AlignRight);
        EXPECT_TRUE(ranges->showGrid());
        EXPECT_EQ(ranges->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(FindControl(&d, 1), nullptr) << "no OK button";
        if (const char* folder = std::getenv("OVRA_SAVE_GRABS"))
            d.grab().save(QString::fromUtf8(folder) + QStringLiteral("/properties.png"));
        d.reject();   // Esc
    }});
    EXPECT_TRUE(view_->HandleCommand(id::kProperties));

    // The same view opens the dialog again with no text, so rows or tools left from the first
    // opening would show up here.
    SetText(u"");
    dialogs.Expect({[](QDialog& d) {
        auto* ranges = FindControl<QTableWidget>(&d, TextEditPropertiesDialog::kRangeList);
        ASSERT_EQ(ranges->rowCount(), 9);
        for (int row = 0; row < 9; ++row)
            EXPECT_EQ(ranges->item(row, 1)->text() + ranges->item(row, 2)->text(), QStringLiteral("--"));
        EXPECT_EQ(FindControl<QTableWidget>(&d, TextEditPropertiesDialog::kToolList)->rowCount(), 0);
        d.reject();
    }});
    EXPECT_TRUE(view_->HandleCommand(id::kProperties));
    EXPECT_EQ(dialogs.DialogsSeen(), 2);
}

TEST_F(ProgramToolDialogsTest, CycleTimeContinueShowsTheEstimateAndKeepsTheValues)
{
    SetText(u"G0 X10\nX20\nT1 M6");
    test::ScriptedMessageBoxes boxes;
    test::ScriptedModalDialogs dialogs;
    dialogs.Expect({[](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Cycle time"));
        EXPECT_EQ(ControlText(FindControl(&d, Dialog::kRapidRate)), QStringLiteral("1000"));
        EXPECT_EQ(ControlText(FindControl(&d, Dialog::kToolChangeTime)), QStringLiteral("0"));
        EXPECT_TRUE(IsButtonChecked(&d, Dialog::kMill));
        test::TypeText(d, Dialog::kRapidRate, QStringLiteral("600"));
        // 3723 lies above the limit of 100, so OK shows a message and keeps the dialog open; the
        // rapid rate typed before it stays in its field for the second step.
        test::TypeText(d, Dialog::kToolChangeTime, QStringLiteral("3723"));
        test::PressOk(d);   // refused: out of range
    },
                    [](QDialog& d) {
                        // The spaces around the number are accepted, and the next opening shows it
                        // as 3.5 without them.
                        test::TypeText(d, Dialog::kToolChangeTime, QStringLiteral(" 3.5 "));
                        if (const char* folder = std::getenv("OVRA_SAVE_GRABS"))
                            d.grab().save(QString::fromUtf8(folder) + QStringLiteral("/cycle_time.png"));
                        test::PressOk(d);
                    }});
    // 600 units a minute are 10 a second, and the total of 5.5 seconds is shown rounded to 6. The
    // estimate is the second message, after that of the refused OK.
    EXPECT_TRUE(view_->HandleCommand(id::kCycleTime));
    // Two 10-unit rapids at 10 units a second and one tool change: 5.5 s.
    EXPECT_EQ(boxes.Texts(), (std::vector<QString>{QStringLiteral("Enter a number between 0 and 100."),
                                                   QStringLiteral("Cycle time: 0:00:06")}));

    dialogs.Expect({[](QDialog& d) {
        EXPECT_EQ(ControlText(FindControl(&d, Dialog::kRapidRate)), QStringLiteral("600"));
        EXPECT_EQ(ControlText(FindControl(&d, Dialog::kToolChangeTime)), QStringLiteral("3.5"));
        test::SetChecked(d, Dialog::kLathe, true);
        test::PressCancel(d);
    }});
    EXPECT_TRUE(view_->HandleCommand(id::kCycleTime));
    // The view still holds the dialog object after it has closed, so the values taken by Cancel
    // can be read from it here.
    auto* dialog = qobject_cast<Dialog*>(view_->m_CycleTimeDialog.data());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_MachineKind, 1) << "Cancel takes the values too";
    EXPECT_EQ(boxes.Texts().size(), 2u) << "Cancel estimates nothing";
}

TEST_F(ProgramToolDialogsTest, CycleTimeRefusesBadNumbersWithTheFrameworkTextsAndStaysOpen)
{
    // The message shows which check failed: 1e5 is read as the number 100000 and fails the range,
    // while inf and 12,5 are not taken as numbers at all.
    const struct {
        int control;
        const char* text;
        const char* message;
    } cases[] = {
        {Dialog::kToolChangeTime, "abc", "Enter a number."},
        {Dialog::kToolChangeTime, "", "Enter a number."},
        {Dialog::kToolChangeTime, "-1", "Enter a number between 0 and 100."},
        {Dialog::kToolChangeTime, "100.5", "Enter a number between 0 and 100."},
        {Dialog::kRapidRate, "0", "Enter a number between 1 and 10000."},
        {Dialog::kRapidRate, "10001", "Enter a number between 1 and 10000."},
        {Dialog::kRapidRate, "1e5", "Enter a number between 1 and 10000."},
        {Dialog::kRapidRate, "inf", "Enter a number."},
        {Dialog::kRapidRate, "12,5", "Enter a number."},
    };
    for (const auto& c : cases) {
        Dialog dialog(view_);
        test::ScriptedMessageBoxes boxes;
        // A bad value keeps the dialog open for Continue and for Cancel alike.
        const int result = test::RunModal(dialog, {[&](QDialog& d) {
                                                       test::TypeText(d, c.control, QString::fromUtf8(c.text));
                                                       test::PressOk(d);
                                                   },
                                                   [](QDialog& d) { test::PressCancel(d); },
                                                   [](QDialog& d) {
                                                       // The table spoils one of two fields, so both are
                                                       // set to valid values before the Cancel that is to
                                                       // close the dialog.
                                                       test::TypeText(d, Dialog::kToolChangeTime, "0");
                                                       test::TypeText(d, Dialog::kRapidRate, "1000");
                                                       test::PressCancel(d);
                                                   }});
        EXPECT_EQ(result, QDialog::Rejected) << c.text;
        // Two equal messages are expected, one from OK and one from Cancel; the last Cancel adds
        // none.
        EXPECT_EQ(boxes.Texts(), (std::vector<QString>(2, QString::fromUtf8(c.message)))) << c.text;
    }
}

// Records, with each message, the selection and the cursor of the moment it
// shows.
class SelectionAtMessage final : public MessageBoxService {
public:
    explicit SelectionAtMessage(const TextEditDocument& document) : document_(document) {}

    // The positions are held by value, so they keep the state at the message even when the command
    // or a later step moves the caret.
    struct Seen {
        QString text;
        TextPosition anchor;
        TextPosition caret;
        bool wait_cursor = false;
    };
    std::vector<Seen> seen;

    DialogResult Show(const MessageBoxRequest& request) override
    {
        seen.push_back({request.text, document_.Anchor(), document_.Caret(),
                        QGuiApplication::overrideCursor() != nullptr});
        return DialogResult::Ok;
    }
    void Beep() override {}

private:
    const TextEditDocument& document_;
    // Puts this object in place as the message box service while it lives. As the last member it
    // is destroyed first, so the override ends before the list of seen messages goes.
    ScopedServiceOverride<MessageBoxService> override_{*this};
};

TEST_F(ProgramToolDialogsTest, ANewWindowShowsTheDefaultsAndCancelRenumbersNothing)
{
    for (const int command : {id::kRenumber, id::kRemoveBlockNumbers}) {
        CommandUiState state;
        ASSERT_TRUE(view_->UpdateCommandUi(command, state));
        EXPECT_TRUE(state.enabled);
    }
    SetText(u"N5 G1 X1");
    test::ScriptedModalDialogs dialogs;
    dialogs.Expect({[](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Configure renumbering method"));
        EXPECT_EQ(ControlText(FindControl(&d, RenumberDialog::kStart)), QStringLiteral("1"));
        EXPECT_EQ(ControlText(FindControl(&d, RenumberDialog::kIncrement)), QStringLiteral("1"));
        EXPECT_EQ(ControlText(FindControl(&d, RenumberDialog::kDigits)), QStringLiteral("1"));
        EXPECT_EQ(ControlText(FindControl(&d, RenumberDialog::kSkipCharacter)), QStringLiteral("!"));
        for (const int box : {RenumberDialog::kRenumberO, RenumberDialog::kRenumberColon,
                              RenumberDialog::kRenumberComment, RenumberDialog::kMinimizeNumbers})
            EXPECT_FALSE(IsButtonChecked(&d, box)) << box;
        EXPECT_EQ(ControlText(FindControl(&d, RenumberDialog::kRenumberColon)), QStringLiteral("column"));
        if (const char* folder = std::getenv("OVRA_SAVE_GRABS"))
            d.grab().save(QString::fromUtf8(folder) + QStringLiteral("/renumber.png"));
        test::PressCancel(d);
    }});
    EXPECT_TRUE(view_->HandleCommand(id::kRenumber));
    EXPECT_EQ(Text(), u"N5 G1 X1");
    // SetText leaves no undo step, so a step found here would come from the cancelled command.
    EXPECT_FALSE(document_.CanUndo());
}

TEST_F(ProgramToolDialogsTest, CancelKeepsTheTypedValuesForTheNextRenumberOfTheWindow)
{
    SetText(u"G0 X0\nM30");
    test::ScriptedModalDialogs dialogs;
    dialogs.Expect({[](QDialog& d) {
        test::TypeText(d, RenumberDialog::kStart, QStringLiteral("100"));
        test::TypeText(d, RenumberDialog::kDigits, QStringLiteral("4"));
        test::SetChecked(d, RenumberDialog::kMinimizeNumbers, true);
        // M as the skip character later keeps the line M30 without a number.
        test::TypeText(d, RenumberDialog::kSkipCharacter, QStringLiteral("M"));
        test::PressCancel(d);
    }});
    EXPECT_TRUE(view_->HandleCommand(id::kRenumber));
    EXPECT_EQ(Text(), u"G0 X0\nM30");

    dialogs.Expect({[](QDialog& d) {
        EXPECT_EQ(ControlText(FindControl(&d, RenumberDialog::kStart)), QStringLiteral("100"));
        EXPECT_EQ(ControlText(FindControl(&d, RenumberDialog::kDigits)), QStringLiteral("4"));
        EXPECT_TRUE(IsButtonChecked(&d, RenumberDialog::kMinimizeNumbers));
        EXPECT_EQ(ControlText(FindControl(&d, RenumberDialog::kSkipCharacter)), QStringLiteral("M"));
        // With minimizing off the number is filled up to four digits, so 100 becomes N0100. Only
        // one line gets a number, so the increment of 5 does not show in the text.
        test::SetChecked(d, RenumberDialog::kMinimizeNumbers, false);
        test::TypeText(d, RenumberDialog::kIncrement, QStringLiteral("5"));
        test::PressOk(d);
    }});
    EXPECT_TRUE(view_->HandleCommand(id::kRenumber));
    EXPECT_EQ(Text(), u"N0100 G0 X0\nM30");

    // Another window starts from the defaults.
    TextEditDocument other_document;
    // This view has its own document but the same main window as parent, so the check shows that
    // the values belong to the view and not to the window object.
    auto* other = new TextEditView(other_document, &window_);
    dialogs.Expect({[](QDialog& d) {
        EXPECT_EQ(ControlText(FindControl(&d, RenumberDialog::kStart)), QStringLiteral("1"));
        test::PressCancel(d);
    }});
    EXPECT_TRUE(other->HandleCommand(id::kRenumber));
    // The view must go before other_document, which is destroyed at the end of this test while
    // window_, its parent, lives on.
    delete other;
}

TEST_F(ProgramToolDialogsTest, BadNumbersAreRefusedWithTheRangeAndTheDialogStaysOpen)
{
    // 2147483648 is one more than a 32-bit int holds, so it fails as an integer, before the range
    // matters; -1 is a valid integer and gets the range message.
    const struct {
        int control;
        const char* text;
        const char* message;
    } cases[] = {
        {RenumberDialog::kIncrement, "0", "Enter an integer between 1 and 2147483647."},
        {RenumberDialog::kDigits, "31", "Enter an integer between 1 and 30."},
        {RenumberDialog::kDigits, "0", "Enter an integer between 1 and 30."},
        {RenumberDialog::kStart, "-1", "Enter an integer between 0 and 2147483647."},
        {RenumberDialog::kStart, "2147483648", "Enter an integer."},
        {RenumberDialog::kIncrement, "1.5", "Enter an integer."},
        {RenumberDialog::kStart, "", "Enter an integer."},
    };
    for (const auto& c : cases) {
        RenumberDialog dialog(view_);
        test::ScriptedMessageBoxes boxes;
        // Refused by OK and by Cancel alike; the members stay as they were.
        const int result = test::RunModal(dialog, {[&](QDialog& d) {
                                                       // Start gets the valid 7 before the case's field is
                                                       // spoiled. In the cases for Start the bad text
                                                       // replaces the 7; in the others the 7 shows that one
                                                       // bad field holds back the good ones.
                                                       test::TypeText(d, RenumberDialog::kStart, QStringLiteral("7"));
                                                       test::TypeText(d, c.control, QString::fromUtf8(c.text));
                                                       test::PressOk(d);
                                                   },
                                                   [](QDialog& d) { test::PressCancel(d); },
                                                   [&](QDialog& d) {
                                                       EXPECT_EQ(dialog.m_Start, 1) << "nothing taken yet";
                                                       // 3 lies within the ranges of all three fields, so
                                                       // this OK is accepted whichever one was bad.
                                                       test::TypeText(d, c.control, QStringLiteral("3"));
                                                       test::PressOk(d);
                                                   }});
        EXPECT_EQ(result, QDialog::Accepted) << c.text;
        EXPECT_EQ(boxes.Texts(), (std::vector<QString>(2, QString::fromUtf8(c.message)))) << c.text;
    }
}

TEST_F(ProgramToolDialogsTest, TheWarningSelectsItsLineBeforeTheMessageShows)
{
    // The lines become N1, N2 and N3. Block 200 is now 3, so Q200 turns into Q3, but no line has
    // the number 100, so P100 stays and causes the warning.
    SetText(u"G0 X0\nG71 P100 Q200\nN200 X1");
    SelectionAtMessage boxes(document_);
    test::ScriptedModalDialogs dialogs;
    dialogs.Expect({test::OkStep()});
    EXPECT_TRUE(view_->HandleCommand(id::kRenumber));
    EXPECT_EQ(Text(), u"N1 G0 X0\nN2 G71 P100 Q3\nN3 X1");
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, QStringLiteral("Canned cycle on line 2 referenced a nonexistent block. Please "
                                                 "revise all canned cycles manually."));
    EXPECT_EQ(boxes.seen[0].anchor, At(1, 14));
    EXPECT_EQ(boxes.seen[0].caret, At(1, 0));
    EXPECT_FALSE(boxes.seen[0].wait_cursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Without a warning the caret ends at the start, nothing selected.
    SetText(u"G0 X0\nM30");
    // Moved away from the start so that the checks below cannot pass by the caret simply staying
    // put.
    document_.MoveTo(At(1, 2));
    dialogs.Expect({test::OkStep()});
    EXPECT_TRUE(view_->HandleCommand(id::kRenumber));
    EXPECT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(document_.Anchor(), At(0, 0));
    EXPECT_EQ(document_.Caret(), At(0, 0));
}

TEST_F(ProgramToolDialogsTest, OneUndoRestoresTheProgramAfterEitherCommand)
{
    // Lines with a percent sign get no number. From 10 in steps of 10 the blocks 10, 30 and 40
    // become 10, 20 and 30, P30 and Q40 follow as P20 and Q30, and M30 gets N40.
    const std::u16string program = u"%\nN10 G71 P30 Q40\nN30 G1 X1\nN40 X2\nM30\n%";
    SetText(program);
    document_.MoveTo(At(3, 2));
    test::ScriptedModalDialogs dialogs;
    dialogs.Expect({[](QDialog& d) {
        test::TypeText(d, RenumberDialog::kStart, QStringLiteral("10"));
        test::TypeText(d, RenumberDialog::kIncrement, QStringLiteral("10"));
        test::PressOk(d);
    }});
    EXPECT_TRUE(view_->HandleCommand(id::kRenumber));
    EXPECT_EQ(Text(), u"%\nN10 G71 P20 Q30\nN20 G1 X1\nN30 X2\nN40 M30\n%");
    EXPECT_EQ(document_.Caret(), At(0, 0));
    EXPECT_TRUE(document_.IsModified());
    EXPECT_TRUE(view_->HandleCommand(id::kUndo));
    EXPECT_EQ(Text(), program);
    EXPECT_FALSE(document_.CanUndo());

    // N10 goes, but N30 and N40 stay because P30 and Q40 of the G71 line refer to them.
    EXPECT_TRUE(view_->HandleCommand(id::kRemoveBlockNumbers));
    EXPECT_EQ(Text(), u"%\nG71 P30 Q40\nN30 G1 X1\nN40 X2\nM30\n%");
    EXPECT_EQ(document_.Anchor(), At(0, 0));
    EXPECT_EQ(document_.Caret(), At(0, 0));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(view_->HandleCommand(id::kUndo));
    EXPECT_EQ(Text(), program);
    EXPECT_FALSE(document_.CanUndo());
    EXPECT_TRUE(view_->HandleCommand(id::kRedo));
    EXPECT_EQ(Text(), u"%\nG71 P30 Q40\nN30 G1 X1\nN40 X2\nM30\n%");
}

}  // namespace
}  // namespace ovra
