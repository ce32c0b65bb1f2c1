#pragma once

#include "remote/dialogs/remote_server_list_editor.h"

#include <QDialog>

#include <cstddef>
#include <vector>

class QListWidget;
class QPushButton;

namespace ovra {

class IpAddressControl;

// "OvraDNC remote configuration": edits a copy of the server list, one line
// per server, the selected server's install folder, address and port in the
// controls. The caller hands the list in before running it and takes it back
// after OK.
//
// An IPv6 server is shown in the address control's text form and keeps its
// address unless the user types a new one.
//
// Modal, on the stack of the remote settings command; UI thread only.
class COvraConf final : public QDialog {
    Q_OBJECT

public:
    static constexpr int kIdList = 1958;
    static constexpr int kIdFolder = 1456;
    static constexpr int kIdBrowse = 1403;
    static constexpr int kIdAddress = 1405;
    static constexpr int kIdPort = 1952;
    static constexpr int kIdAdd = 1959;
    static constexpr int kIdDelete = 1960;

    explicit COvraConf(QWidget* parent = nullptr);

    void SetRemoteList(std::vector<RemoteServerEntry> list) { editor_.SetRemoteList(std::move(list)); }
    const std::vector<RemoteServerEntry>& RemoteList() const { return editor_.List(); }
    std::vector<RemoteServerEntry> TakeRemoteList() { return editor_.TakeList(); }

    // Runs OnInitDialog first, as the dialog opens.
    int exec() override;

    void OnInitDialog();
    void RefreshList();
    void StoreEntry(std::size_t index);
    void ShowEntry(std::size_t index);
    void OnSelChangeList();
    void OnBrowse();
    void OnAdd();
    void OnDelete();
    void OnOK();

private:
    void BuildControls();
    // The list box's selection; -1 for none.
    int ListSelection() const;

    RemoteServerListEditor editor_;
    std::size_t selected_ = 0;      // the entry the controls show
    bool address_typed_ = false;    // the user typed into the address since it was shown
    QListWidget* list_ = nullptr;
    IpAddressControl* address_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
};

}  // namespace ovra
