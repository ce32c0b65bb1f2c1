/*
 * Tests the helpers that drive a modal dialog through a list of steps, each a function that
 * receives the open dialog. RunModal runs a dialog the test owns, while ScriptedModalDialogs
 * serves dialogs that the called code opens with exec. NameDialog is the subject: OK leads to
 * accept, which either shows a message and stays open or closes the dialog. Each test puts
 * ScriptedMessageBoxes in scope first, so that message is answered without a user.
 */
#include "platform/ui/dialog_controls.h"
#include "platform/ui/message_box.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace ovra {
namespace {

using test::RunModal;

constexpr int kNameId = 1001;

// A dialog as the station builds them: controls named by id, OK refused
// with a message while a required field is empty.
class NameDialog : public QDialog {
public:
    NameDialog()
    {
        setWindowTitle(QStringLiteral("Program name"));
        auto* layout = new QVBoxLayout(this);
        auto* name = new QLineEdit(this);
        // The id is how GetDlgItemString and TypeText find this field later.
        SetControlId(name, kNameId);
        // Qt emits textEdited for user edits but not for setText, so the counter tells typed text
        // from text set by code.
        connect(name, &QLineEdit::textEdited, this, [this] { ++edits; });
        layout->addWidget(name);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
        SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
        // accept is virtual, so this connection reaches the override below and OK passes the empty
        // check. Cancel goes to reject and skips it.
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
    }

    void accept() override
    {
        if (GetDlgItemString(this, kNameId).empty()) {
            ShowMessageBox(QStringLiteral("Please enter a program name."), MessageButtons::Ok, MessageIcon::Warning, this);
            // Returning without calling QDialog::accept keeps the dialog open and its modal loop
            // running.
            return;
        }
        QDialog::accept();
    }

    int edits = 0;
};

class ModalDialogRunner : public test::UiTest {};

TEST_F(ModalDialogRunner, OkWithEmptyRequiredFieldShowsTheMessageAndStaysOpenUntilTheSecondOk)
{
    test::ScriptedMessageBoxes boxes;
    NameDialog dialog;
    int steps_run = 0;
    // The first OK is refused, so the dialog is still open for the second step, which fills the
    // field and closes it.
    const int result = RunModal(dialog, {
                                            [&](QDialog& d) {
                                                ++steps_run;
                                                test::PressOk(d);
                                            },
                                            [&](QDialog& d) {
                                                ++steps_run;
                                                EXPECT_TRUE(d.isVisible());
                                                // Five characters, so textEdited fires five times
                                                // and edits ends at 5.
                                                test::TypeText(d, kNameId, QStringLiteral("O1234"));
                                                test::PressOk(d);
                                            },
                                        });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(steps_run, 2);
    ASSERT_EQ(boxes.Texts(), (std::vector<QString>{QStringLiteral("Please enter a program name.")}));
    EXPECT_EQ(boxes.Shown()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(GetDlgItemString(&dialog, kNameId), u"O1234");
    // Typed, not set: the dialog saw every key as a user edit.
    EXPECT_EQ(dialog.edits, 5);
}

TEST_F(ModalDialogRunner, CancelRejectsWithoutTheChecks)
{
    test::ScriptedMessageBoxes boxes;
    NameDialog dialog;
    EXPECT_EQ(RunModal(dialog, {test::CancelStep()}), QDialog::Rejected);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ModalDialogRunner, ADialogLeftOpenAfterItsLastStepFailsTheTestAndIsRejected)
{
    test::ScriptedMessageBoxes boxes;
    NameDialog dialog;
    // Neither Accepted (1) nor Rejected (0), so the last check proves that RunModal returned a
    // result.
    int result = -1;
    // The name is empty, so the only OK is refused and no step remains to close the dialog.
    EXPECT_NONFATAL_FAILURE(result = RunModal(dialog, {test::OkStep()}), "still open after its last step");
    EXPECT_EQ(result, QDialog::Rejected);
}

TEST_F(ModalDialogRunner, ScriptedDialogsDriveTheDialogsTheCodeOpensItself)
{
    test::ScriptedMessageBoxes boxes;
    test::ScriptedModalDialogs dialogs;
    // Each Expect serves one dialog, in order: the first is filled with O7 and accepted, the
    // second is cancelled.
    dialogs.Expect({[](QDialog& d) {
        test::TypeText(d, kNameId, QStringLiteral("O7"));
        test::PressOk(d);
    }});
    dialogs.Expect({test::CancelStep()});

    // The code under test: two commands that each run the dialog.
    auto command = [] {
        // The field is read after exec returns, which works because the dialog is a local that
        // still exists. A cancelled dialog gives an empty string.
        NameDialog dialog;
        return dialog.exec() == QDialog::Accepted ? GetDlgItemString(&dialog, kNameId) : std::u16string();
    };
    EXPECT_EQ(command(), u"O7");
    EXPECT_EQ(command(), u"");
    EXPECT_EQ(dialogs.DialogsSeen(), 2);
    EXPECT_EQ(dialogs.Titles()[0], QStringLiteral("Program name"));
}

}  // namespace
}  // namespace ovra
