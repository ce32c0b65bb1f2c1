/*
 * Lets the user pick or type a machine name, offering those machines of server 0 that have a
 * program folder. The first show fills the combo box from MachinesWithProgramFolders, and accept
 * copies its text to m_MachineName, which the caller reads once the dialog has ended with OK.
 */
#include "shell/monitoring_dialogs/mch_select.h"

#include "foundation/no_case.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/qt_text.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace ovra {

std::vector<std::string> MachinesWithProgramFolders(MachineRegistry& machines)
{
    std::vector<std::string> names;
    for (unsigned group = 0; group < MachineSpecifier::kGroupCount; ++group) {
        for (unsigned channel = 0; channel < MachineSpecifier::kChannelCount; ++channel) {
            // FindMachine: a machine the server never named has no folders,
            // and the look-up must not fill the registry with empty entries.
            LockedMachine locked(machines.FindMachine(MachineSpecifier(0, group, channel)));
            const MachineConfiguration& configuration = locked.RawConfiguration();
            // Either folder is enough. The name is copied into the vector while the machine is
            // still locked.
            if (!configuration.dnc.download_folder.empty() || !configuration.dnc.upload_folder.empty())
                names.push_back(configuration.name);
        }
    }
    // The stable sort keeps names that differ only in ASCII case in scan order: "mill" from group
    // 0 stays ahead of "MILL" from group 1.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
    return names;
}

CMchSelect::CMchSelect(MachineRegistry& machines, QWidget* parent) : QDialog(parent), machines_(machines)
{
    setWindowTitle(QStringLiteral("Machine Selection"));
    combo_ = new QComboBox(this);
    combo_->setEditable(true);
    // The list keeps its own order; a typed name is not added to it.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    SetControlId(combo_, kMachineCombo);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Machine:"), this));
    layout->addWidget(combo_);
    layout->addWidget(MakeDialogButtons(this));
}

void CMchSelect::setVisible(bool visible)
{
    // The list is read from the registry at the first show only; a dialog shown again keeps the
    // names it has.
    if (visible && !initialized_) {
        initialized_ = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

void CMchSelect::OnInitDialog()
{
    combo_->clear();
    for (const std::string& name : MachinesWithProgramFolders(machines_))
        combo_->addItem(Utf8ToQString(name));
    // With no machines the index is -1, meaning no selection, and the user can still type a name.
    combo_->setCurrentIndex(combo_->count() > 0 ? 0 : -1);
}

void CMchSelect::accept()
{
    m_MachineName = combo_->currentText();
    // Only a text of length zero turns OK into Cancel; a single space counts as a name.
    // m_MachineName is already overwritten by then, so it is empty after this path.
    if (m_MachineName.isEmpty()) {
        reject();
        return;
    }
    QDialog::accept();
}

}  // namespace ovra
