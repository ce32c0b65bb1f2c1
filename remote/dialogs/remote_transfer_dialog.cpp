/*
 * Builds the transfer dialog and runs both directions through one path: a button handler calls
 * QueueTransfer with its file field and its queue callable, and the request is checked before the
 * callable gets it. The combo box and the process-wide RemoteMachineChoice are kept in step, since
 * the choice supplies the machine name for browsing and queueing. SetCallables has to come before
 * exec, because the send and receive buttons are enabled from the callables as the dialog opens.
 */
#include "remote/dialogs/remote_transfer_dialog.h"

#include "foundation/text_conversion.h"
#include "machines/registry/machine_registry.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/settings_password.h"
#include "remote/dialogs/remote_file_chooser_dialog.h"
#include "remote/dialogs/remote_machine_list_dialog.h"
#include "remote/dialogs/remote_machine_list_file.h"
#include "remote/dialogs/remote_transfer_request.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <utility>

namespace ovra {

COvraRemote::COvraRemote(Services services, QWidget* parent) : QDialog(parent), services_(std::move(services))
{
    BuildControls();
}

MachineRegistry& COvraRemote::Machines() const
{
    // Resolved on each call, so a registry handed in through Services takes precedence and the
    // global one is not touched then.
    return services_.machines != nullptr ? *services_.machines : GetMachineRegistry();
}

void COvraRemote::BuildControls()
{
    setWindowTitle(QStringLiteral("OvraDNC remote"));
    auto* layout = new QVBoxLayout(this);

    auto* machine_row = new QHBoxLayout;
    machine_row->addWidget(new QLabel(QStringLiteral("Machine:"), this));
    machines_ = new QComboBox(this);
    SetControlId(machines_, kIdMachine);
    machines_->setMinimumContentsLength(24);
    machines_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    machine_row->addWidget(machines_, 1);
    auto* machine_list = new QPushButton(QStringLiteral("Machine list"), this);
    SetControlId(machine_list, kIdMachineList);
    // Push buttons in a QDialog are auto-default unless told otherwise, and a focused one would
    // then take the Enter key. Each button here turns that off, which leaves Enter to the send
    // button, made the default below.
    machine_list->setAutoDefault(false);
    machine_row->addWidget(machine_list);
    layout->addLayout(machine_row);

    // One group per direction: the file name, its "Browse" and its button.
    auto add_group = [&](const QString& title, int file_id, int browse_id, int button_id, const QString& text) {
        auto* group = new QGroupBox(title, this);
        auto* row = new QHBoxLayout(group);
        auto* file = new QLineEdit(group);
        SetControlId(file, file_id);
        row->addWidget(file, 1);
        auto* browse = new QPushButton(QStringLiteral("Browse"), group);
        SetControlId(browse, browse_id);
        browse->setAutoDefault(false);
        row->addWidget(browse);
        auto* button = new QPushButton(text, group);
        SetControlId(button, button_id);
        button->setAutoDefault(false);
        row->addWidget(button);
        layout->addWidget(group);
        return std::pair{browse, button};
    };
    auto [browse_download, send] =
        add_group(QStringLiteral("Download file name"), kIdDownloadFile, kIdBrowseDownload, kIdSend,
                  QStringLiteral("Comp -> MCH"));
    auto [browse_upload, receive] = add_group(QStringLiteral("Upload file name"), kIdUploadFile, kIdBrowseUpload,
                                              kIdReceive, QStringLiteral("MCH -> Comp"));
    send_ = send;
    receive_ = receive;
    send_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* exit = new QPushButton(QStringLiteral("Exit"), this);
    SetControlId(exit, 2);
    exit->setAutoDefault(false);
    buttons->addWidget(exit);
    layout->addLayout(buttons);

    // activated fires for a user's pick and not for setCurrentIndex, so FillMachineList and
    // OnMachineListArrived can move the selection without running OnSelectMachine, which would
    // clear both file names.
    connect(machines_, &QComboBox::activated, this, [this] { OnSelectMachine(); });
    connect(send_, &QPushButton::clicked, this, &COvraRemote::OnSendToMachine);
    connect(receive_, &QPushButton::clicked, this, &COvraRemote::OnReceiveFromMachine);
    connect(machine_list, &QPushButton::clicked, this, &COvraRemote::OnMachineList);
    connect(browse_download, &QPushButton::clicked, this, &COvraRemote::OnBrowseDownload);
    connect(browse_upload, &QPushButton::clicked, this, &COvraRemote::OnBrowseUpload);
    connect(exit, &QPushButton::clicked, this, &COvraRemote::reject);
}

int COvraRemote::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void COvraRemote::OnInitDialog()
{
    send_->setEnabled(static_cast<bool>(callables_.queue_tx));
    receive_->setEnabled(static_cast<bool>(callables_.queue_rx));
    FillMachineList();
}

void COvraRemote::FillMachineList()
{
    machines_->clear();
    // The list file decides when it can be read, even if it names no machine; the registry's names
    // are used just when the read returns nothing.
    const auto listed = ReadRemoteMachineList(services_.machine_list_file, services_.logger.get());
    const std::vector<std::u16string> names = listed ? *listed : OfferedServerZeroMachineNames(Machines());
    QStringList items;
    items.reserve(static_cast<qsizetype>(names.size()));
    for (const std::u16string& name : names)
        items.push_back(ToQString(name));
    machines_->addItems(items);

    RememberedRemoteMachine& choice = RemoteMachineChoice();
    // The remembered line is restored by number, and the name is read again from that line because
    // the list may have changed. With index 3 and three lines, nothing is selected and the name is
    // cleared, but the index stays 3, so a later fill with four or more lines selects it again.
    if (choice.index >= 0 && choice.index < machines_->count()) {
        machines_->setCurrentIndex(choice.index);
        choice.name = ToUtf8(GetComboBoxText(machines_, choice.index));
    } else {
        machines_->setCurrentIndex(-1);
        choice.name.clear();
    }
}

void COvraRemote::OnMachineListArrived()
{
    const int chosen_index = machines_->currentIndex();
    const QString chosen = chosen_index >= 0 ? machines_->itemText(chosen_index) : QString();
    FillMachineList();
    if (chosen_index < 0)
        return;
    const int found = machines_->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found < 0 || found == machines_->currentIndex())
        return;
    machines_->setCurrentIndex(found);
    RememberedRemoteMachine& choice = RemoteMachineChoice();
    choice.index = found;
    choice.name = ToUtf8(GetComboBoxText(machines_, found));
}

void COvraRemote::OnSelectMachine()
{
    RememberedRemoteMachine& choice = RemoteMachineChoice();
    choice.index = machines_->currentIndex();
    choice.name = choice.index >= 0 ? ToUtf8(GetComboBoxText(machines_, choice.index)) : std::string();
    // Both file names belong to the machine chosen before, so a new pick empties them. This also
    // happens when the user picks the same machine again.
    SetDlgItemString(this, kIdDownloadFile, {});
    SetDlgItemString(this, kIdUploadFile, {});
}

void COvraRemote::QueueTransfer(int file_id, const RemoteTransferCallables::Queue& queue)
{
    RememberedRemoteMachine& choice = RemoteMachineChoice();
    choice.index = machines_->currentIndex();
    const bool selected = choice.index >= 0;
    // With no selection the old name stays in the choice, but it cannot be queued:
    // CheckTransferRequest tests the selection first and the method returns with that message.
    if (selected)
        choice.name = ToUtf8(GetComboBoxText(machines_, choice.index));
    const std::u16string file = GetDlgItemString(this, file_id);
    if (auto failure = CheckTransferRequest(selected, choice.name, Machines(), file)) {
        ShowMessageBox(QString::fromStdString(*failure), MessageButtons::Ok, MessageIcon::None, this);
        return;
    }
    if (queue)
        queue(choice.name, file);
}

void COvraRemote::OnSendToMachine()
{
    QueueTransfer(kIdDownloadFile, callables_.queue_tx);
}

void COvraRemote::OnReceiveFromMachine()
{
    QueueTransfer(kIdUploadFile, callables_.queue_rx);
}

void COvraRemote::Browse(int file_id, const RemoteTransferCallables::List& list, bool select_mode)
{
    // The password comes before the chooser is built, so a refusal leaves the file field as it
    // was. So does closing the chooser without accepting it.
    if (!CheckSettingsPassword())
        return;
    COvraRemoteDirView chooser(this);
    chooser.SetListing(list, RemoteMachineChoice().name, select_mode, services_.logger);
    if (chooser.exec() == QDialog::Accepted)
        SetDlgItemString(this, file_id, chooser.CurrentFolder().Text());
}

void COvraRemote::OnBrowseDownload()
{
    Browse(kIdDownloadFile, callables_.list_tx, false);
}

void COvraRemote::OnBrowseUpload()
{
    Browse(kIdUploadFile, callables_.list_rx, true);
}

void COvraRemote::OnMachineList()
{
    if (!CheckSettingsPassword())
        return;
    CRemoteMchList dialog({&Machines(), services_.machine_list_file, services_.logger}, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // After OK the old line number may point at another machine, so the selection restarts at the
    // first line. If the new list is empty, FillMachineList selects nothing and clears the name.
    RemoteMachineChoice().index = 0;
    FillMachineList();
}

}  // namespace ovra
