/*
 * Lets the user build an ordered list of machine names out of the names in the registry. The
 * right-hand widget is the only copy of the list being edited: adding, deleting and sorting change
 * its rows alone, and OnOK reads them back through ShownNames and writes the file. Each exec fills
 * both sides afresh, so edits dropped with Cancel do not come back.
 */
#include "remote/dialogs/remote_machine_list_dialog.h"

#include "machines/log/logger.h"
#include "machines/registry/machine_registry.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "remote/dialogs/remote_machine_list_file.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace ovra {
namespace {

// The row of the list's selected line; -1 for none.
int SelectedRow(const QListWidget* list)
{
    // A row can be current without being selected, for example after a Ctrl+click that deselects
    // it, so both are checked; otherwise Add or Delete would act on a line that is not
    // highlighted.
    const QListWidgetItem* item = list->currentItem();
    return item != nullptr && item->isSelected() ? list->row(item) : -1;
}

}  // namespace

// A registry passed in `services` is held as a plain pointer and must outlive the dialog.
CRemoteMchList::CRemoteMchList(Services services, QWidget* parent) : QDialog(parent), services_(std::move(services))
{
    BuildControls();
}

void CRemoteMchList::BuildControls()
{
    setWindowTitle(QStringLiteral("Remote machine list"));
    auto* layout = new QVBoxLayout(this);
    // Column 0 holds the machines, column 1 the buttons and column 2 the list to offer; row 0 is
    // for the headings.
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Remote list"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Machines shown"), this), 0, 2);
    machines_ = new QListWidget(this);
    SetControlId(machines_, kIdMachines);
    shown_ = new QListWidget(this);
    SetControlId(shown_, kIdShown);
    for (QListWidget* list : {machines_, shown_}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setMinimumSize(list->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 24,
                             list->fontMetrics().height() * 14);
    }
    lists->addWidget(machines_, 1, 0);
    lists->addWidget(shown_, 1, 2);

    auto* middle = new QVBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Add ->"), this);
    SetControlId(add, kIdAdd);
    auto* remove = new QPushButton(QStringLiteral("- Delete -"), this);
    SetControlId(remove, kIdDelete);
    auto* sort = new QPushButton(QStringLiteral("Sort"), this);
    SetControlId(sort, kIdSort);
    middle->addStretch();
    for (QPushButton* button : {add, remove, sort}) {
        // Keeps Enter on OK even when one of these buttons has the focus.
        button->setAutoDefault(false);
        middle->addWidget(button);
    }
    middle->addStretch();
    lists->addLayout(middle, 1, 1);
    layout->addLayout(lists, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, 1);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(cancel, 2);
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, &CRemoteMchList::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CRemoteMchList::OnDelete);
    connect(sort, &QPushButton::clicked, this, &CRemoteMchList::OnSort);
    // OK goes through OnOK, not straight to accept, because the list must be checked and written
    // first.
    connect(ok, &QPushButton::clicked, this, &CRemoteMchList::OnOK);
    connect(cancel, &QPushButton::clicked, this, &CRemoteMchList::reject);
}

int CRemoteMchList::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

// Replaces all rows, and with them the selection: after a sort the user has to select a line again
// before deleting.
void CRemoteMchList::ShowNames(QListWidget* list, const std::vector<std::u16string>& names)
{
    QStringList items;
    items.reserve(static_cast<qsizetype>(names.size()));
    for (const std::u16string& name : names)
        items.push_back(ToQString(name));
    list->clear();
    list->addItems(items);
}

void CRemoteMchList::OnInitDialog()
{
    MachineRegistry& registry = services_.machines != nullptr ? *services_.machines : GetMachineRegistry();
    ShowNames(machines_, ServerZeroMachineNames(registry));
    // A file that cannot be opened and a file without lines both give an empty right-hand list.
    const auto listed = ReadRemoteMachineList(services_.file, services_.logger.get());
    ShowNames(shown_, listed ? *listed : std::vector<std::u16string>());
}

// Top row first; this order becomes the order of the lines in the file.
std::vector<std::u16string> CRemoteMchList::ShownNames() const
{
    std::vector<std::u16string> names;
    names.reserve(static_cast<std::size_t>(shown_->count()));
    for (int row = 0; row < shown_->count(); ++row)
        names.push_back(GetListBoxText(shown_, row));
    return names;
}

void CRemoteMchList::OnAdd()
{
    const int row = SelectedRow(machines_);
    if (row < 0) {
        ShowMessageBox(QString::fromLatin1(kSelectMachineFirst), MessageButtons::Ok, MessageIcon::None, this);
        return;
    }
    const std::u16string name = GetListBoxText(machines_, row);
    // A name already listed in any letter case is skipped without a message: with "Lathe" on the
    // right, adding "LATHE" changes nothing. New names go to the end. Only Add checks this, so
    // duplicates already in the file stay.
    if (!ContainsNameIgnoringCase(ShownNames(), name))
        shown_->addItem(ToQString(name));
}

void CRemoteMchList::OnDelete()
{
    const int row = SelectedRow(shown_);
    if (row < 0) {
        ShowMessageBox(QString::fromLatin1(kSelectMachineFirst), MessageButtons::Ok, MessageIcon::None, this);
        return;
    }
    // takeItem detaches the item and hands its ownership to the caller, so it has to be deleted
    // here.
    delete shown_->takeItem(row);
}

void CRemoteMchList::OnSort()
{
    // Works on a copy, since ShowNames clears the widget before refilling it. The new order
    // reaches the file only with OK.
    std::vector<std::u16string> names = ShownNames();
    SortNamesIgnoringCase(names);
    ShowNames(shown_, names);
}

void CRemoteMchList::OnOK()
{
    const std::vector<std::u16string> names = ShownNames();
    // Returns before the write, so an empty list never replaces the file, and the dialog stays
    // open.
    if (names.empty()) {
        ShowMessageBox(QString::fromLatin1(kNoMachineNames), MessageButtons::Ok, MessageIcon::None, this);
        return;
    }
    // Not reported to the user: the dialog has done its part.
    if (!WriteRemoteMachineList(services_.file, names)) {
        (services_.logger != nullptr ? *services_.logger : *GetLogger())
            .LogError("Cannot write the remote machine list", services_.file.string());
    }
    // Reached after a failed write too, so an accepted result does not prove that the file
    // changed.
    accept();
}

}  // namespace ovra
