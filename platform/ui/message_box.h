#pragma once

#include "platform/ui/dialog_result.h"
#include "platform/ui/service.h"

#include <QString>

class QWidget;

namespace ovra {

// The buttons of a message box, as the Windows MB_* button sets.
enum class MessageButtons {
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    RetryCancel,
    AbortRetryIgnore,
};

// The icon: Warning is the exclamation mark, Error the stop sign.
enum class MessageIcon {
    None,
    Information,
    Question,
    Warning,
    Error,
};

struct MessageBoxRequest {
    QString text;                         // shown as plain text, never as rich text
    QString caption;                      // empty: the application's name (kApplicationTitle)
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    int default_button = 0;               // 0 the first button, 1 the second, 2 the third
    QWidget* parent = nullptr;            // null: centred on the active window
};

// The message-box service (the replaceable pattern of platform/ui/service.h).
// Its implementations see the caption already filled in. Texts that come
// from a server, a machine, a file or a file name are safe to pass: the box
// shows them as plain text (Qt would otherwise render text that looks like
// HTML, links and images included).
class MessageBoxService {
public:
    static MessageBoxService& Default();
    virtual ~MessageBoxService() = default;

    // Shows the box modally; the button pressed. Esc or the close button give
    // Cancel where there is one, else No (Yes/No), Abort (Abort/Retry/Ignore)
    // or Ok.
    virtual DialogResult Show(const MessageBoxRequest& request) = 0;
    // The standard warning beep.
    virtual void Beep() = 0;
};

// The calls the station makes. UI thread only.
DialogResult ShowMessageBox(MessageBoxRequest request);
DialogResult ShowMessageBox(const QString& text, MessageButtons buttons = MessageButtons::Ok,
                            MessageIcon icon = MessageIcon::None, QWidget* parent = nullptr);
// A Yes/No question; true for Yes.
bool AskYesNo(const QString& text, const QString& caption = {}, MessageIcon icon = MessageIcon::Question,
              QWidget* parent = nullptr);
void WarningBeep();

}  // namespace ovra
