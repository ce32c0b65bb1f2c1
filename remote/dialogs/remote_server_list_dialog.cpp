/*
 * Edits a list of remote servers through one set of fields. editor_ holds the entries, and
 * selected_ tells which of them the fields show. Typed values reach editor_ only through
 * StoreEntry, which therefore runs before another entry is shown, before one is added and on OK.
 * Row changes made by the code are silenced with a signal blocker, so only the user's own moves in
 * the list start that store-and-show sequence.
 */
#include "remote/dialogs/remote_server_list_dialog.h"

#include "foundation/edition.h"
#include "foundation/text_conversion.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/ip_address_control.h"
#include "platform/ui/qt_text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace ovra {

COvraConf::COvraConf(QWidget* parent) : QDialog(parent)
{
    BuildControls();
}

void COvraConf::BuildControls()
{
    setWindowTitle(QStringLiteral("OvraDNC remote configuration"));
    auto* layout = new QHBoxLayout(this);

    list_ = new QListWidget(this);
    SetControlId(list_, kIdList);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Wide enough for the longest IPv4 address with a port, plus two spaces of margin.
    list_->setMinimumWidth(list_->fontMetrics().horizontalAdvance(QStringLiteral("255.255.255.255:65535  ")));
    layout->addWidget(list_);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Full path of OvraDNC install directory"), this), 0, 0, 1, 2);
    auto* folder = new QLineEdit(this);
    SetControlId(folder, kIdFolder);
    folder->setMinimumWidth(folder->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    fields->addWidget(folder, 1, 0);
    auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
    SetControlId(browse, kIdBrowse);
    browse->setAutoDefault(false);
    fields->addWidget(browse, 1, 1);

    fields->addWidget(new QLabel(QStringLiteral("Static IP and port of OvraDNC"), this), 2, 0, 1, 2);
    auto* address_row = new QHBoxLayout;
    address_ = new IpAddressControl(this);
    SetControlId(address_, kIdAddress);
    address_row->addWidget(address_);
    auto* port = new QLineEdit(this);
    SetControlId(port, kIdPort);
    // Limits the kind and number of characters, not the value; the text goes to the editor as
    // typed.
    port->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), port));
    port->setFixedWidth(port->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    address_row->addWidget(port);
    address_row->addStretch();
    fields->addLayout(address_row, 3, 0, 1, 2);
    fields->setRowStretch(4, 1);

    auto* right = new QVBoxLayout;
    right->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    add_ = new QPushButton(QStringLiteral("Add"), this);
    SetControlId(add_, kIdAdd);
    delete_ = new QPushButton(QStringLiteral("Delete"), this);
    SetControlId(delete_, kIdDelete);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, 1);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(cancel, 2);
    for (QPushButton* button : {add_, delete_, cancel})
        button->setAutoDefault(false);
    buttons->addWidget(add_);
    buttons->addWidget(delete_);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    right->addLayout(buttons);
    layout->addLayout(right, 1);

    // Covers mouse and arrow keys alike, as both move the current row.
    connect(list_, &QListWidget::currentRowChanged, this, [this] { OnSelChangeList(); });
    connect(browse, &QPushButton::clicked, this, &COvraConf::OnBrowse);
    connect(add_, &QPushButton::clicked, this, &COvraConf::OnAdd);
    connect(delete_, &QPushButton::clicked, this, &COvraConf::OnDelete);
    connect(ok, &QPushButton::clicked, this, &COvraConf::OnOK);
    // Cancel does not roll back entries that were already stored in editor_ while the user moved
    // through the list.
    connect(cancel, &QPushButton::clicked, this, &COvraConf::reject);
    connect(address_, &IpAddressControl::AddressEdited, this, [this] { address_typed_ = true; });
}

int COvraConf::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void COvraConf::OnInitDialog()
{
    // The rows must exist before ShowEntry can select the first one. With no entries ShowEntry
    // returns at once and the fields stay as they are.
    RefreshList();
    ShowEntry(0);
    // New servers can be added only in the OvraClient edition.
    add_->setEnabled(GetEdition() == static_cast<std::uint8_t>(ProductEdition::OvraClient));
}

int COvraConf::ListSelection() const
{
    return list_->currentItem() != nullptr && list_->currentItem()->isSelected() ? list_->currentRow() : -1;
}

void COvraConf::RefreshList()
{
    // clear and setCurrentRow change the current row; unblocked, they would run OnSelChangeList,
    // which stores the fields and comes back here.
    const QSignalBlocker quiet(list_);
    const int remembered = ListSelection();
    list_->clear();
    for (const std::u16string& line : editor_.Lines())
        list_->addItem(ToQString(line));
    // Keeps the same row number, cut to the new last row: if row 2 of three was selected and one
    // entry is gone, row 1 is selected.
    if (remembered >= 0 && list_->count() > 0)
        list_->setCurrentRow(std::min(remembered, list_->count() - 1));
    // The last remaining server cannot be deleted.
    delete_->setEnabled(editor_.Size() >= 2);
}

void COvraConf::StoreEntry(std::size_t index)
{
    if (index >= editor_.Size())
        return;
    RemoteServerListEditor::TypedValues values;
    values.folder = GetDlgItemString(this, kIdFolder);
    // An address the user did not touch is not read back from the control; values.address then
    // keeps its initial state.
    if (address_typed_)
        values.address = address_->AddressText().toStdString();
    values.port = GetDlgItemString(this, kIdPort);
    editor_.StoreEntry(index, values);
    // The list lines are made from the entries, so a changed address or port shows only after a
    // refresh.
    RefreshList();
}

void COvraConf::ShowEntry(std::size_t index)
{
    if (index >= editor_.Size())
        return;
    selected_ = index;
    {
        // selected_ already names the new entry while the fields still hold the old one's values.
        // An unblocked signal would store those old values into the new entry.
        const QSignalBlocker quiet(list_);
        list_->setCurrentRow(static_cast<int>(index));
    }
    const RemoteServerEntry& entry = editor_.List()[index];
    SetDlgItemUtf8(this, kIdFolder, entry.path.string());
    if (entry.address.is_v4())
        SetIpAddressControl(this, kIdAddress, entry.address.to_v4().to_uint());
    else
        address_->SetAddressText(QString::fromStdString(entry.address.to_string()));
    // Cleared after the control is filled, so that filling it cannot count as typing.
    address_typed_ = false;
    SetDlgItemNumber(this, kIdPort, entry.port);
}

void COvraConf::OnSelChangeList()
{
    // The list has already moved on, so the fields belong to selected_, not to the current row.
    // Moving from row 0 to row 2 stores the fields in entry 0, rebuilds the list with row 2 still
    // selected, then shows entry 2.
    StoreEntry(selected_);
    const int selection = ListSelection();
    if (selection >= 0)
        ShowEntry(static_cast<std::size_t>(selection));
}

void COvraConf::OnBrowse()
{
    // The first server's folder, whichever is selected: where the servers'
    // shares usually sit side by side.
    const QString start =
        editor_.Size() > 0 ? Utf8ToQString(editor_.List().front().path.string()) : QString();
    CDirDialog picker(start, {}, this);
    picker.SetTitle(QStringLiteral("Select remote OvraDNC directory"));
    // Only the field changes here; the folder reaches the entry with the next StoreEntry.
    if (picker.DoModal() == DialogResult::Ok)
        SetControlText(FindControl(this, kIdFolder), picker.GetFolderWithBackslash());
}

void COvraConf::OnAdd()
{
    const int selection = ListSelection();
    // Saves the fields first, since ShowEntry below overwrites them with the new entry's values.
    if (selection >= 0)
        StoreEntry(static_cast<std::size_t>(selection));
    editor_.Add();
    RefreshList();
    ShowEntry(editor_.Size() - 1);
}

void COvraConf::OnDelete()
{
    const int selection = ListSelection();
    // The fields are not stored, as their entry is going away. If the editor refuses, nothing
    // changes.
    if (selection < 0 || !editor_.Remove(static_cast<std::size_t>(selection)))
        return;
    RefreshList();
    const int now = ListSelection();
    // The fields still show the removed server. Without this call the next StoreEntry would write
    // its values into the entry that took its place.
    if (now >= 0)
        ShowEntry(static_cast<std::size_t>(now));
}

void COvraConf::OnOK()
{
    // The entry on screen may hold edits that no row change has stored yet.
    const int selection = ListSelection();
    if (selection >= 0)
        StoreEntry(static_cast<std::size_t>(selection));
    accept();
}

}  // namespace ovra
