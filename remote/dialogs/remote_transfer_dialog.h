#pragma once

#include "remote/remote_directory.h"

#include <QDialog>

#include <filesystem>
#include <memory>

class QComboBox;
class QPushButton;

namespace ovra {

class ILogger;
class MachineRegistry;

// "OvraDNC remote": queues a program transfer on the server for one machine:
// "Comp -> MCH" sends the download file to the machine, "MCH -> Comp" stores
// what the machine sends under the upload file name. The machine chosen last
// (RemoteMachineChoice) outlives the dialog and preselects the next opening.
//
// The callables do the talking (bound by the main frame); an empty queue
// callable leaves its button disabled. Modal, on the stack of the remote
// send/receive command; UI thread only.
class COvraRemote final : public QDialog {
    Q_OBJECT

public:
    static constexpr int kIdMachine = 1207;
    static constexpr int kIdMachineList = 1206;
    static constexpr int kIdDownloadFile = 1208;
    static constexpr int kIdBrowseDownload = 1209;
    static constexpr int kIdSend = 1204;
    static constexpr int kIdUploadFile = 1210;
    static constexpr int kIdBrowseUpload = 1211;
    static constexpr int kIdReceive = 1205;

    struct Services {
        MachineRegistry* machines = nullptr;       // null: the station's registry
        std::filesystem::path machine_list_file;   // "RemoteMchList.sys" (RemoteMchListPath)
        std::shared_ptr<ILogger> logger;           // null: the station's
    };

    explicit COvraRemote(Services services, QWidget* parent = nullptr);

    void SetCallables(RemoteTransferCallables callables) { callables_ = std::move(callables); }

    // Runs OnInitDialog first, as the dialog opens.
    int exec() override;

    void OnInitDialog();
    void FillMachineList();
    // A server's machine list arrived while the dialog is open: the box is
    // filled again, and the machine the user chose stays chosen while it is
    // still offered.
    void OnMachineListArrived();
    void OnSelectMachine();
    void OnSendToMachine();
    void OnReceiveFromMachine();
    void OnBrowseDownload();
    void OnBrowseUpload();
    void OnMachineList();

private:
    void BuildControls();
    MachineRegistry& Machines() const;
    // The checks and the queue call of both directions.
    void QueueTransfer(int file_id, const RemoteTransferCallables::Queue& queue);
    void Browse(int file_id, const RemoteTransferCallables::List& list, bool select_mode);

    Services services_;
    RemoteTransferCallables callables_;
    QComboBox* machines_ = nullptr;
    QPushButton* send_ = nullptr;
    QPushButton* receive_ = nullptr;
};

}  // namespace ovra
