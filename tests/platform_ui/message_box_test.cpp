/*
 * Checks message boxes along two routes that start from the same calls. With ScriptedMessageBoxes
 * in scope, AskYesNo and ShowMessageBox take their answers from a queue and each request is
 * recorded for later inspection. Without it, a real QMessageBox opens and a queued dialog step
 * presses a button or Esc. Both routes rely on the fixture setting the application name first,
 * because the expected default caption is that name.
 */
#include "platform/ui/message_box.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

namespace ovra {
namespace {

class MessageBoxTest : public test::UiTest {
protected:
    void SetUp() override { QCoreApplication::setApplicationName(QStringLiteral("OvraDNC LT")); }
};

TEST_F(MessageBoxTest, TheCaptionDefaultsToTheApplicationNameAndTheAnswersFollowTheScript)
{
    test::ScriptedMessageBoxes boxes;
    // Answers are used up in the order given: No makes the first question return false, Yes makes
    // the second return true, and the third box finds the queue empty.
    boxes.Answer({DialogResult::No, DialogResult::Yes});
    EXPECT_FALSE(AskYesNo(QStringLiteral("Reload?")));
    EXPECT_TRUE(AskYesNo(QStringLiteral("Are you sure you want to exit?"), QStringLiteral("Warning"),
                         MessageIcon::Warning));
    // No answer left: the default button.
    EXPECT_EQ(ShowMessageBox(QStringLiteral("Compared files are equal.")), DialogResult::Ok);
    WarningBeep();

    // The beep is counted apart from the boxes, so the four calls above leave three records.
    ASSERT_EQ(boxes.Shown().size(), 3u);
    EXPECT_EQ(boxes.Shown()[0].caption, QStringLiteral("OvraDNC LT"));
    EXPECT_EQ(boxes.Shown()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(boxes.Shown()[0].icon, MessageIcon::Question);
    EXPECT_EQ(boxes.Shown()[1].caption, QStringLiteral("Warning"));
    EXPECT_EQ(boxes.Shown()[1].icon, MessageIcon::Warning);
    EXPECT_EQ(boxes.Shown()[2].caption, QStringLiteral("OvraDNC LT"));
    EXPECT_EQ(boxes.Beeps(), 1);
}

TEST_F(MessageBoxTest, AScriptedAnswerThatIsNotAButtonOfTheBoxFailsTheTest)
{
    test::ScriptedMessageBoxes boxes;
    boxes.Answer(DialogResult::Yes);
    // The macro passes only if the statement raises exactly one nonfatal failure containing this
    // text. A box shown without a buttons argument answers Ok by default, as the test above shows,
    // and the queued Yes does not fit it.
    EXPECT_NONFATAL_FAILURE(ShowMessageBox(QStringLiteral("Could not open file")), "not a button of the box");
}

// The real box, driven as a user would: which button maps to which answer,
// and server text stays plain text.
struct RealBoxCase {
    const char* name;
    MessageButtons buttons;
    // Zero-based position among the buttons: 1 in a YesNo box means No. The value 5 in the last
    // case lies past the three buttons, and the pressed button must still be returned.
    int default_button;
    QMessageBox::StandardButton pressed;  // NoButton: Esc
    DialogResult expected;
};

class RealMessageBox : public MessageBoxTest, public ::testing::WithParamInterface<RealBoxCase> {};

TEST_P(RealMessageBox, ShowsPlainTextAndReturnsThePressedButton)
{
    const RealBoxCase& c = GetParam();
    const QString html = QStringLiteral("<b>O1234</b> <img src=\"x.png\"> <a href=\"http://x\">x</a>");
    test::ScriptedModalDialogs dialogs;
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
    // The step must be queued before ShowMessageBox, which blocks until the step closes the box.
    // The captured locals outlive that call. A failed ASSERT in here leaves only the lambda, not
    // the test.
    dialogs.Expect({[&](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->text(), html);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("OvraDNC LT"));
        // Read while the box is open and compared after the call has returned.
        default_button = box->standardButton(box->defaultButton());
        if (c.pressed == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(c.pressed)->click();
    }});
    // The empty caption makes the box fall back to the application name, which the step checks as
    // the window title.
    EXPECT_EQ(ShowMessageBox(MessageBoxRequest{html, {}, c.buttons, MessageIcon::Information, c.default_button}),
              c.expected);
    // In the one case that gets here the default is No but Yes is pressed, which proves that the
    // answer comes from the click and not from the default.
    if (c.buttons == MessageButtons::YesNo && c.default_button == 1) {
        EXPECT_EQ(default_button, QMessageBox::No);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, RealMessageBox,
    ::testing::Values(
        RealBoxCase{"OkPressed", MessageButtons::Ok, 0, QMessageBox::Ok, DialogResult::Ok},
        RealBoxCase{"OkEscape", MessageButtons::Ok, 0, QMessageBox::NoButton, DialogResult::Ok},
        RealBoxCase{"OkCancelEscape", MessageButtons::OkCancel, 0, QMessageBox::NoButton, DialogResult::Cancel},
        RealBoxCase{"YesNoDefaultNoYesPressed", MessageButtons::YesNo, 1, QMessageBox::Yes, DialogResult::Yes},
        RealBoxCase{"YesNoEscape", MessageButtons::YesNo, 0, QMessageBox::NoButton, DialogResult::No},
        RealBoxCase{"YesNoCancelNo", MessageButtons::YesNoCancel, 0, QMessageBox::No, DialogResult::No},
        RealBoxCase{"RetryCancelRetry", MessageButtons::RetryCancel, 0, QMessageBox::Retry, DialogResult::Retry},
        RealBoxCase{"AbortRetryIgnoreIgnore", MessageButtons::AbortRetryIgnore, 5, QMessageBox::Ignore,
                    DialogResult::Ignore}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ovra
