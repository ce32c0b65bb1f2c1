/*
 * Creates a dialog's button box, gives its buttons the control ids that FindControl looks for, and
 * forwards the box's two signals to the dialog.
 */
#include "platform/ui/dialog_buttons.h"

#include "platform/ui/dialog_controls.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace ovra {

QDialogButtonBox* MakeDialogButtons(QDialog* dialog, bool with_cancel)
{
    auto* buttons = new QDialogButtonBox(with_cancel ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel
                                                     : QDialogButtonBox::Ok,
                                         dialog);
    SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    if (with_cancel)
        SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    // Without a Cancel button no button of the box raises this signal; Escape still reaches
    // QDialog::reject by itself.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace ovra
