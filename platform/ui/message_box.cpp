/*
 * Turns a MessageBoxRequest into a modal QMessageBox and the button pressed back into a
 * DialogResult. The free functions complete or build a request and pass it to the current service,
 * which is the Qt one below unless an override is installed. That service maps buttons and icon to
 * Qt's values on the way in and the result of exec() on the way out.
 */
#include "platform/ui/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include <algorithm>
#include <utility>
#include <vector>

namespace ovra {

namespace {

// The order is part of the contract: default_button indexes this list. The final return covers a
// value outside the enum and keeps the list from being empty, which the size() - 1 in Show relies
// on.
std::vector<QMessageBox::StandardButton> ButtonsOf(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
        return {QMessageBox::Ok};
    case MessageButtons::OkCancel:
        return {QMessageBox::Ok, QMessageBox::Cancel};
    case MessageButtons::YesNo:
        return {QMessageBox::Yes, QMessageBox::No};
    case MessageButtons::YesNoCancel:
        return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case MessageButtons::RetryCancel:
        return {QMessageBox::Retry, QMessageBox::Cancel};
    case MessageButtons::AbortRetryIgnore:
        return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    }
    return {QMessageBox::Ok};
}

QMessageBox::Icon IconOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None:
        return QMessageBox::NoIcon;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// The button alone decides when it is a known one; the set is consulted only for other values. So
// an unmatched value gives No for YesNo, but Cancel for YesNoCancel.
DialogResult ResultOf(int button, MessageButtons buttons)
{
    switch (button) {
    case QMessageBox::Ok:
        return DialogResult::Ok;
    case QMessageBox::Cancel:
        return DialogResult::Cancel;
    case QMessageBox::Yes:
        return DialogResult::Yes;
    case QMessageBox::No:
        return DialogResult::No;
    case QMessageBox::Retry:
        return DialogResult::Retry;
    case QMessageBox::Abort:
        return DialogResult::Abort;
    case QMessageBox::Ignore:
        return DialogResult::Ignore;
    default:
        break;
    }
    // Closed without a button (the window manager's close on a box with no
    // escape button): the answer that commits to nothing.
    switch (buttons) {
    case MessageButtons::Ok:
        return DialogResult::Ok;
    case MessageButtons::YesNo:
        return DialogResult::No;
    case MessageButtons::AbortRetryIgnore:
        return DialogResult::Abort;
    default:
        return DialogResult::Cancel;
    }
}

class QtMessageBoxService final : public MessageBoxService {
public:
    DialogResult Show(const MessageBoxRequest& request) override
    {
        QMessageBox box(IconOf(request.icon), request.caption, request.text, QMessageBox::NoButton, request.parent);
        box.setTextFormat(Qt::PlainText);
        const auto buttons = ButtonsOf(request.buttons);
        for (auto button : buttons)
            box.addButton(button);
        // Negative values are raised to 0 before the cast, because as a size_t they would become
        // huge and clamp to the last button. With YesNo, -1 selects Yes (index 0) and 5 selects No
        // (index 1).
        const auto default_index = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(request.default_button, 0)),
                                                           0, buttons.size() - 1);
        box.setDefaultButton(buttons[default_index]);
        return ResultOf(box.exec(), request.buttons);
    }

    void Beep() override { QApplication::beep(); }
};

}  // namespace

MessageBoxService& MessageBoxService::Default()
{
    static QtMessageBoxService service;
    return service;
}

// Takes the request by value, so filling in the caption leaves the caller's copy alone. The other
// overload and AskYesNo end here too, so they get the same caption rule.
DialogResult ShowMessageBox(MessageBoxRequest request)
{
    if (request.caption.isEmpty())
        request.caption = QCoreApplication::applicationName();
    return CurrentService<MessageBoxService>().Show(request);
}

DialogResult ShowMessageBox(const QString& text, MessageButtons buttons, MessageIcon icon, QWidget* parent)
{
    return ShowMessageBox(MessageBoxRequest{text, {}, buttons, icon, 0, parent});
}

// Index 0 makes Yes the default button, so Enter confirms. Any result other than Yes counts as a
// refusal.
bool AskYesNo(const QString& text, const QString& caption, MessageIcon icon, QWidget* parent)
{
    return ShowMessageBox(MessageBoxRequest{text, caption, MessageButtons::YesNo, icon, 0, parent}) ==
           DialogResult::Yes;
}

void WarningBeep()
{
    CurrentService<MessageBoxService>().Beep();
}

}  // namespace ovra
