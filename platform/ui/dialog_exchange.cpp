/*
 * Turns the text of a dialog field into an integer in two stages: ParseDialogInt decides whether
 * it is a number at all, and ExchangeDialogInt checks the range and reports a failure to the user.
 * An empty result means the user has already been told, so the caller only has to keep the dialog
 * open.
 */
#include "platform/ui/dialog_exchange.h"

#include "platform/ui/dialog_controls.h"
#include "platform/ui/message_box.h"

#include <QLineEdit>

#include <charconv>
#include <string>

namespace ovra {

std::optional<int> ParseDialogInt(const QString& text)
{
    const std::string bytes = text.trimmed().toStdString();
    const char* first = bytes.data();
    const char* last = bytes.data() + bytes.size();
    // std::from_chars accepts a leading minus but not a plus.
    if (first != last && *first == '+')
        ++first;
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Requiring the parse to reach the end refuses "12a"; 2147483648 fails through the error code.
    if (error != std::errc() || end != last || first == last)
        return std::nullopt;
    return value;
}

std::optional<int> ExchangeDialogInt(QWidget* dialog, int id, int minimum, int maximum)
{
    QWidget* field = FindControl(dialog, id);
    // A missing control reads as empty text and so ends in the "Enter an integer." message.
    const std::optional<int> value = ParseDialogInt(ControlText(field));
    if (value && *value >= minimum && *value <= maximum)
        return value;
    const QString message = value ? QStringLiteral("Enter an integer between %1 and %2.").arg(minimum).arg(maximum)
                                  : QStringLiteral("Enter an integer.");
    ShowMessageBox(message, MessageButtons::Ok, MessageIcon::Warning, dialog);
    if (field != nullptr) {
        field->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->selectAll();
    }
    return std::nullopt;
}

}  // namespace ovra
