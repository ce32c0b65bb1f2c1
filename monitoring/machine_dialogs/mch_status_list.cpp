/*
 * Lets the user pick one state for one machine. The caller sets the machine and the current status
 * name, the first show fills the list, and accept writes the selected text back into the same name
 * member. A double click and OK both end in accept; Cancel leaves the name as it was.
 */
#include "monitoring/machine_dialogs/mch_status_list.h"

#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/machine_dialogs/machine_status_choices.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/qt_text.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace ovra {

CMchStatusList::CMchStatusList(MachineRegistry& machines, QWidget* parent) : QDialog(parent), machines_(machines)
{
    setWindowTitle(QStringLiteral("Set Machine Status"));
    list_ = new QListWidget(this);
    SetControlId(list_, kStatusList);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);

    QDialogButtonBox* buttons = MakeDialogButtons(this);
    // A double click picks the state, as users expect of a list of choices.
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
}

void CMchStatusList::setVisible(bool visible)
{
    // Filling waits for the first show because the caller sets the public members after
    // construction. Later shows keep the list and selection.
    if (visible && !initialized_) {
        initialized_ = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
    if (visible) {
        // The dashboards run in windows of their own: the choice must not
        // open behind them.
        raise();
        activateWindow();
    }
}

void CMchStatusList::OnInitDialog()
{
    std::vector<std::string> choices;
    std::string name;
    // An invalid specifier skips the registry: the list stays empty and the title ends without a
    // name.
    if (m_Machine.IsValid()) {
        LockedMachine locked(machines_.GetMachine(m_Machine));
        const MachineStatus current = locked.History().CurrentStatus();
        const MachineConfiguration& configuration = locked.Configuration();
        choices = MachineStatusChoices(current, configuration.monitoring);
        // Choices and name are copied out because the lock ends with this block, before any widget
        // is touched.
        name = configuration.name;
    }
    QStringList items;
    for (const std::string& choice : choices)
        items.push_back(Utf8ToQString(choice));
    list_->clear();
    list_->addItems(items);
    if (!items.isEmpty())
        list_->setCurrentRow(FindItemStartingWith(items, Utf8ToQString(m_StatusName)));
    setWindowTitle(QStringLiteral("Set machine status: ") + Utf8ToQString(name));
}

void CMchStatusList::accept()
{
    const QListWidgetItem* selected = list_->currentItem();
    // An empty list has no current item, hence the null test.
    m_StatusName = selected != nullptr ? selected->text().toStdString() : std::string();
    QDialog::accept();
}

}  // namespace ovra
