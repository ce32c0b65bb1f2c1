#pragma once

#include "remote/dialogs/remote_file_chooser.h"

#include <QDialog>

#include <memory>
#include <string>

class QListWidget;

namespace ovra {

class ILogger;

// "Remote File": browses the folders the server keeps for a machine and
// chooses a file there (RemoteFileChooser holds the logic). A click on a
// folder lists it, a click on a file ends the dialog with OK; the arrow keys
// and Enter act on the line they reach as a click does; in select mode
// a typed name can be chosen in the current folder. After OK,
// CurrentFolder() is the chosen file's path.
//
// Modal, on the stack of a "Browse" button; UI thread only. A listing blocks
// for at most the listing callable's wait.
class COvraRemoteDirView final : public QDialog {
    Q_OBJECT

public:
    static constexpr int kIdFilter = 1209;
    static constexpr int kIdList = 1208;
    static constexpr int kIdNameLabel = 1224;
    static constexpr int kIdName = 1205;
    static constexpr int kIdSelect = 1204;

    explicit COvraRemoteDirView(QWidget* parent = nullptr);
    ~COvraRemoteDirView() override;

    // What the opener sets before running it; the folder starts at the top.
    void SetListing(RemoteTransferCallables::List list, std::string machine_name, bool select_mode,
                    std::shared_ptr<ILogger> logger = nullptr);

    // Runs OnInitDialog first, as the dialog opens.
    int exec() override;

    void OnInitDialog();
    void Refresh();
    void FillList();
    void OnListSelChange(int line);
    void OnSelect();

    const RemotePath& CurrentFolder() const { return chooser_->CurrentFolder(); }
    const RemoteFileChooser& Chooser() const { return *chooser_; }
    bool SelectMode() const { return select_mode_; }

private:
    void BuildControls();
    // The list box from the chooser's shown lines, and the caption.
    void ShowList();

    std::unique_ptr<RemoteFileChooser> chooser_;
    bool select_mode_ = false;
    QListWidget* list_ = nullptr;
};

}  // namespace ovra
