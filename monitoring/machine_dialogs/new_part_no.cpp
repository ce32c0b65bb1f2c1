/*
 * Shows a small form whose texts live in public members. Controls are tied to members by numeric
 * id: the constructor assigns the ids, the first show copies the members into the controls, and
 * accept copies them back before the dialog closes. Nothing is parsed or checked on the way.
 */
#include "monitoring/machine_dialogs/new_part_no.h"

#include "platform/ui/dialog_buttons.h"
#include "platform/ui/dialog_controls.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ovra {

namespace {

QLineEdit* AddEdit(QWidget* dialog, int id)
{
    auto* edit = new QLineEdit(dialog);
    SetControlId(edit, id);
    return edit;
}

QLabel* AddLabel(QWidget* dialog, int id, const QString& text)
{
    auto* label = new QLabel(text, dialog);
    SetControlId(label, id);
    return label;
}

// One routine serves both directions, so a field is listed once in DoDataExchange. The id must
// already have been given to a control of this dialog.
void Exchange(QWidget* dialog, int id, QString& text, bool to_controls)
{
    if (to_controls)
        SetControlText(FindControl(dialog, id), text);
    else
        text = ControlText(FindControl(dialog, id));
}

}  // namespace

CNewPartNo::CNewPartNo(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("New Part Number"));

    QDialogButtonBox* buttons = MakeDialogButtons(this);

    auto* part_number = AddEdit(this, kPartNumber);
    auto* minimum = AddEdit(this, kMinimum);
    auto* maximum = AddEdit(this, kMaximum);
    auto* multiplier = AddEdit(this, kMultiplier);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Enter new part number:"), this), 0, 0);
    grid->addWidget(part_number, 0, 1);
    // This text is only a starting value: the first show replaces it with m_MinimumLabel, so a
    // caller that leaves that member empty gets a blank label.
    grid->addWidget(AddLabel(this, kMinimumLabel, QStringLiteral("Min. cycle time [sec]:")), 1, 0);
    grid->addWidget(minimum, 1, 1);
    grid->addWidget(AddLabel(this, kMaximumLabel, QStringLiteral("Max. cycle time [sec]:")), 2, 0);
    grid->addWidget(maximum, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Cycle multiplier: "), this), 3, 0);
    grid->addWidget(multiplier, 3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    // The tab order of the template: OK and Cancel, then the fields.
    QWidget* ok = FindControl(this, 1);
    QWidget* cancel = FindControl(this, 2);
    // Each call places its second widget after its first, so the chain has to be built from front
    // to back.
    setTabOrder(ok, cancel);
    setTabOrder(cancel, part_number);
    setTabOrder(part_number, minimum);
    setTabOrder(minimum, maximum);
    setTabOrder(maximum, multiplier);
}

void CNewPartNo::setVisible(bool visible)
{
    if (visible && !initialized_) {
        // Set once, so that showing the dialog again does not overwrite what the user typed with
        // the members' older texts.
        initialized_ = true;
        DoDataExchange(true);
        // The focus goes where the dialog manager puts it: the template's
        // first tab stop, OK, so that Enter confirms the caller's part number.
        FindControl(this, 1)->setFocus();
    }
    QDialog::setVisible(visible);
}

void CNewPartNo::DoDataExchange(bool to_controls)
{
    Exchange(this, kPartNumber, m_PartNumber, to_controls);
    Exchange(this, kMinimumLabel, m_MinimumLabel, to_controls);
    Exchange(this, kMaximumLabel, m_MaximumLabel, to_controls);
    Exchange(this, kMaximum, m_MaximumText, to_controls);
    Exchange(this, kMinimum, m_MinimumText, to_controls);
    Exchange(this, kMultiplier, m_MultiplierText, to_controls);
}

void CNewPartNo::accept()
{
    // The texts must be in the members before the base class ends the dialog, since the caller
    // reads them afterwards.
    DoDataExchange(false);
    QDialog::accept();
}

}  // namespace ovra
