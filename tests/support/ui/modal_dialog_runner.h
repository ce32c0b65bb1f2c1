#pragma once

#include "tests/support/ui/qt_application.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace ovra::test {

// One round of a user's work in a modal dialog: fill controls, press a button.
using DialogStep = std::function<void(QDialog&)>;

// Runs dialog.exec() and drives it from inside its own event loop, so the
// test never blocks: the first step runs once the dialog shows; every further
// step runs when the previous one left the dialog open (an OK that the
// dialog's own checks refused, after their message box). Returns exec()'s
// result (QDialog::Accepted or Rejected, or the code given to done()).
//
// A dialog still open after its last step fails the test and is rejected. So
// is every modal window still open after `deadline` (a real message box the
// test forgot to script, say), so a test never hangs.
//
//   ScriptedMessageBoxes boxes;
//   const int result = RunModal(dialog, {
//       OkStep(),                                                  // refused: name empty
//       [](QDialog& d) { TypeText(d, 1001, "O1234"); PressOk(d); },
//   });
//   EXPECT_EQ(result, QDialog::Accepted);
//   EXPECT_EQ(boxes.Texts().size(), 1u);
int RunModal(QDialog& dialog, std::vector<DialogStep> steps,
             std::chrono::milliseconds deadline = kEventWait);

// Drives the modal dialogs that the code under test opens itself with
// exec(): the n-th modal dialog shown gets the n-th script, run as RunModal
// runs its steps. The destructor fails the test if a script was not used.
//
//   ScriptedModalDialogs dialogs;
//   dialogs.Expect({[](QDialog& d) { SetButtonCheck(&d, 1237, 1); PressOk(d); }});
//   app.OnMonitoringList();
class ScriptedModalDialogs final : public QObject {
public:
    ScriptedModalDialogs();
    ~ScriptedModalDialogs() override;

    void Expect(std::vector<DialogStep> steps);
    // Modal dialogs seen so far (scripted or not), and their window titles.
    int DialogsSeen() const { return static_cast<int>(titles_.size()); }
    const std::vector<QString>& Titles() const { return titles_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::deque<std::vector<DialogStep>> scripts_;
    std::vector<QString> titles_;
};

// Step helpers, for use inside steps. Each fails the test (and does nothing)
// when the control with that id is missing or of the wrong kind. They act as
// a user would, so the dialog sees the same signals (textEdited, clicked,
// activated).

// Clicks a button (push button, check box, radio button).
void ClickControl(QWidget& dialog, int id);
// Presses OK: the button with id 1, else the Ok button of a button box, else
// accept(). Cancel likewise with id 2 and reject().
void PressOk(QDialog& dialog);
void PressCancel(QDialog& dialog);
// Replaces the text of a line edit, text edit or editable combo box by typing.
void TypeText(QWidget& dialog, int id, const QString& text);
// Selects an item of a combo box or list box, as a click on it does.
void SelectItem(QWidget& dialog, int id, int index);
// Sets a check box or radio button by clicking it when it differs.
void SetChecked(QWidget& dialog, int id, bool checked);

// Steps made of one helper.
DialogStep OkStep();
DialogStep CancelStep();
DialogStep ClickStep(int id);

}  // namespace ovra::test
