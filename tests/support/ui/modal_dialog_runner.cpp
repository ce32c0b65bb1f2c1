/*
 * Drives modal dialogs from within the event loop that exec() blocks in. RunModal attaches a
 * DialogDriver to a dialog the test already holds, while ScriptedModalDialogs filters the
 * application's events and attaches one to a modal dialog as it shows. Either way the driver uses
 * zero timers to run one step per turn until the dialog closes, and a deadline timer unwinds
 * whatever is still modal. The step helpers find controls by id and report a missing one as a test
 * failure instead of crashing.
 */
#include "tests/support/ui/modal_dialog_runner.h"

#include "platform/ui/dialog_controls.h"
#include "tests/support/ui/qt_application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <utility>

namespace ovra::test {

namespace {

// Dynamic property set by RunModal and read by the event filter. On a dialog without it,
// property() gives an invalid QVariant, which reads as false.
constexpr const char* kDrivenProperty = "ovra_test_driven";

// Ends every modal window, innermost first, so the nested event loops unwind.
void CloseModalWindows()
{
    // The bound ends the loop if a window refuses to close and so stays the active modal one.
    for (int guard = 0; guard < 32; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            return;
        ADD_FAILURE() << "modal window \"" << modal->windowTitle().toStdString()
                      << "\" still open at the deadline: closed";
        // done() ends exec() with Rejected; a modal window that is no dialog has no result to set
        // and is just closed.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(QDialog::Rejected);
        else
            modal->close();
    }
}

// Runs the steps of one dialog, one per turn of its event loop.
class DialogDriver final : public QObject {
public:
    DialogDriver(QDialog& dialog, std::vector<DialogStep> steps, std::chrono::milliseconds deadline)
        : dialog_(&dialog), steps_(std::move(steps))
    {
        deadline_.setSingleShot(true);
        deadline_.setInterval(deadline);
        // Closes every modal window, not just dialog_: a box opened by a step runs a nested loop,
        // and the outer exec() can't return before that one ends. The nested loop also serves this
        // timer, so it fires even while a step is blocked.
        connect(&deadline_, &QTimer::timeout, this, [] { CloseModalWindows(); });
    }

    // Call once the dialog is about to run its loop.
    void Start()
    {
        // Started once, so the deadline covers all steps together. The zero timer can only fire
        // when an event loop turns, which is after exec() has shown the dialog.
        deadline_.start();
        QTimer::singleShot(0, this, [this] { RunNext(); });
    }

private:
    void RunNext()
    {
        if (dialog_ == nullptr || !dialog_->isVisible()) {
            deadline_.stop();
            return;
        }
        // Reached one turn after the last step left the dialog open. With two steps that were both
        // refused, the third turn finds next_ == 2 and rejects; with no steps the first turn does.
        if (next_ == steps_.size()) {
            ADD_FAILURE() << "dialog \"" << dialog_->windowTitle().toStdString()
                          << "\" still open after its last step: rejected";
            deadline_.stop();
            dialog_->reject();
            return;
        }
        // The step may block here in a nested exec(). The next turn is queued only after it
        // returns, so steps don't overlap.
        steps_[next_++](*dialog_);
        if (dialog_ != nullptr && dialog_->isVisible())
            QTimer::singleShot(0, this, [this] { RunNext(); });
        else
            deadline_.stop();
    }

    // Becomes null if a step destroys the dialog, which is why it is tested again after each step.
    QPointer<QDialog> dialog_;
    std::vector<DialogStep> steps_;
    std::size_t next_ = 0;
    QTimer deadline_;
};

// Reports a missing control but still returns null, so callers must check the result before using
// it.
template <class Control>
Control* Require(QWidget& dialog, int id, const char* kind)
{
    auto* control = FindControl<Control>(&dialog, id);
    if (control == nullptr)
        ADD_FAILURE() << "no " << kind << " with id " << id << " in \"" << dialog.windowTitle().toStdString() << "\"";
    return control;
}

// Tries the control id first, then the button boxes, then the dialog itself. `accept` matters only
// in that last fallback; a button that was found decides the outcome through its own handlers, so
// the dialog may stay open.
void PressStandard(QDialog& dialog, int id, QDialogButtonBox::StandardButton standard, bool accept)
{
    if (auto* button = FindControl<QAbstractButton>(&dialog, id)) {
        button->click();
        return;
    }
    for (auto* box : dialog.findChildren<QDialogButtonBox*>()) {
        if (QPushButton* button = box->button(standard)) {
            button->click();
            return;
        }
    }
    if (accept)
        dialog.accept();
    else
        dialog.reject();
}

}  // namespace

int RunModal(QDialog& dialog, std::vector<DialogStep> steps, std::chrono::milliseconds deadline)
{
    TestApplication();
    // A ScriptedModalDialogs in the same scope leaves this one alone.
    dialog.setProperty(kDrivenProperty, true);
    DialogDriver driver(dialog, std::move(steps), deadline);
    driver.Start();
    return dialog.exec();
}

ScriptedModalDialogs::ScriptedModalDialogs()
{
    TestApplication().installEventFilter(this);
}

ScriptedModalDialogs::~ScriptedModalDialogs()
{
    // After this no new dialog can take a script, so what remains in scripts_ is unused: two
    // Expect calls and one dialog leave 1.
    QApplication::instance()->removeEventFilter(this);
    EXPECT_TRUE(scripts_.empty()) << scripts_.size() << " scripted dialog(s) never opened";
}

void ScriptedModalDialogs::Expect(std::vector<DialogStep> steps)
{
    scripts_.push_back(std::move(steps));
}

// Sees the events of every object in the application, so the cheap type tests come first. It
// returns false throughout, as true would swallow the Show event.
bool ScriptedModalDialogs::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    // exec() marks the dialog modal before it shows it.
    if (dialog == nullptr || !dialog->isWindow() || !dialog->testAttribute(Qt::WA_ShowModal) ||
        dialog->property(kDrivenProperty).toBool())
        return false;
    titles_.push_back(dialog->windowTitle());
    std::vector<DialogStep> steps;
    if (!scripts_.empty()) {
        steps = std::move(scripts_.front());
        scripts_.pop_front();
    }
    // Without a script the driver rejects it at once (and fails the test).
    auto* driver = new DialogDriver(*dialog, std::move(steps), kEventWait);
    // A dialog destroyed without finishing emits no finished(), so both signals release the
    // driver. Parenting it to this object also ends it if the script object goes first.
    connect(dialog, &QDialog::finished, driver, &QObject::deleteLater);
    connect(dialog, &QObject::destroyed, driver, &QObject::deleteLater);
    driver->setParent(this);
    driver->Start();
    return false;
}

void ClickControl(QWidget& dialog, int id)
{
    if (auto* button = Require<QAbstractButton>(dialog, id, "button"))
        button->click();
}

void PressOk(QDialog& dialog)
{
    PressStandard(dialog, 1, QDialogButtonBox::Ok, true);
}

void PressCancel(QDialog& dialog)
{
    PressStandard(dialog, 2, QDialogButtonBox::Cancel, false);
}

void TypeText(QWidget& dialog, int id, const QString& text)
{
    QWidget* control = Require<QWidget>(dialog, id, "control");
    if (control == nullptr)
        return;
    QWidget* target = control;
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (!combo->isEditable()) {
            ADD_FAILURE() << "combo box " << id << " is not editable";
            return;
        }
        target = combo->lineEdit();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(target)) {
        edit->setFocus();
        edit->selectAll();
        // keyClicks with an empty string sends no key, so the old text would stay; Delete removes
        // the selection and still counts as an edit by the user.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
        return;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) {
        plain->clear();
        QTest::keyClicks(plain, text);
        return;
    }
    if (auto* rich = qobject_cast<QTextEdit*>(target)) {
        rich->clear();
        QTest::keyClicks(rich, text);
        return;
    }
    ADD_FAILURE() << "control " << id << " takes no typed text";
}

void SelectItem(QWidget& dialog, int id, int index)
{
    QWidget* control = Require<QWidget>(dialog, id, "list");
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (index < 0 || index >= combo->count()) {
            ADD_FAILURE() << "combo box " << id << " has no item " << index;
            return;
        }
        combo->setCurrentIndex(index);
        // setCurrentIndex emits no activated signals, as those are kept for user choices, so they
        // are sent by hand, even when the index was already current.
        emit combo->activated(index);
        emit combo->textActivated(combo->itemText(index));
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        if (index < 0 || index >= list->count()) {
            ADD_FAILURE() << "list box " << id << " has no item " << index;
            return;
        }
        list->setCurrentRow(index);
        // Changing the row in code is no click either, so itemClicked is emitted explicitly.
        emit list->itemClicked(list->item(index));
    } else if (control != nullptr) {
        ADD_FAILURE() << "control " << id << " is not a list";
    }
}

void SetChecked(QWidget& dialog, int id, bool checked)
{
    auto* button = Require<QAbstractButton>(dialog, id, "button");
    // click() toggles a check box, so clicking one already in the wanted state would undo it.
    if (button != nullptr && button->isChecked() != checked)
        button->click();
}

DialogStep OkStep()
{
    return [](QDialog& dialog) { PressOk(dialog); };
}

DialogStep CancelStep()
{
    return [](QDialog& dialog) { PressCancel(dialog); };
}

DialogStep ClickStep(int id)
{
    return [id](QDialog& dialog) { ClickControl(dialog, id); };
}

}  // namespace ovra::test
