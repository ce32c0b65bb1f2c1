/*
 * Creates the id-tagged fields and buttons that the button-driven calculators lay out and later
 * look up by id; the dialog passed in becomes their parent and so deletes them.
 */
#include "editor/calculators/on_demand/calculator_form.h"

#include "platform/ui/dialog_controls.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>

namespace ovra {

QLineEdit* MakeCalculatorField(QWidget* dialog, int control_id)
{
    auto* field = new QLineEdit(dialog);
    SetControlId(field, control_id);
    const QFontMetrics metrics(field->font());
    field->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("-00000.0000")) + 12);
    return field;
}

QPushButton* MakeCalculatorButton(QWidget* dialog, int control_id, const QString& text)
{
    auto* button = new QPushButton(text, dialog);
    SetControlId(button, control_id);
    // Push buttons inside a QDialog are auto-default unless told otherwise.
    button->setAutoDefault(false);
    return button;
}

}  // namespace ovra
