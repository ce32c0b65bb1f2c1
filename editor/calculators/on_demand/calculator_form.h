#pragma once

#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

namespace ovra {

// The fields and buttons of the calculators that work on a button press.

// An input field with the control id, wide enough for "-00000.0000".
QLineEdit* MakeCalculatorField(QWidget* dialog, int control_id);
// A push button with the control id; Enter in a field never presses it.
QPushButton* MakeCalculatorButton(QWidget* dialog, int control_id, const QString& text);

}  // namespace ovra
