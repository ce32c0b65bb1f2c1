#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace ovra {

// The framework's dialog data exchange of integer fields: the text is read
// when the dialog takes its values, and a bad one is refused with the
// framework's own messages while the dialog stays open.

// The integer the framework's exchange reads: blanks around an optional sign
// and decimal digits; anything else, or a value beyond int, is no integer.
std::optional<int> ParseDialogInt(const QString& text);

// The integer of the dialog's control `id` when it lies in [minimum,
// maximum]. Otherwise shows "Enter an integer." (no integer) or "Enter an
// integer between %1 and %2." (out of range), puts the focus on the field
// with its text selected, and returns nothing.
std::optional<int> ExchangeDialogInt(QWidget* dialog, int id, int minimum, int maximum);

}  // namespace ovra
