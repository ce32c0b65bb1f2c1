#pragma once

#include <QDialog>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QListWidget;

namespace ovra {

class ILogger;
class MachineRegistry;

// "Remote machine list": chooses which machines the remote send/receive
// dialog offers, and in which order. Every machine of the first server on
// the left, the list to offer (the lines of "RemoteMchList.sys") on the
// right; OK writes the right-hand list.
//
// Modal, opened from the send/receive dialog's "Machine list"; UI thread only.
class CRemoteMchList final : public QDialog {
    Q_OBJECT

public:
    static constexpr int kIdMachines = 1212;
    static constexpr int kIdShown = 1214;
    static constexpr int kIdAdd = 1216;
    static constexpr int kIdDelete = 1218;
    static constexpr int kIdSort = 1220;

    static constexpr const char* kSelectMachineFirst = "Select a machine first";
    static constexpr const char* kNoMachineNames = "No machine names are specified";

    struct Services {
        MachineRegistry* machines = nullptr;  // null: the station's registry
        std::filesystem::path file;           // "RemoteMchList.sys"
        std::shared_ptr<ILogger> logger;      // null: the station's
    };

    explicit CRemoteMchList(Services services, QWidget* parent = nullptr);

    // Runs OnInitDialog first, as the dialog opens.
    int exec() override;

    void OnInitDialog();
    void OnAdd();
    void OnDelete();
    void OnSort();
    void OnOK();

    // The right-hand list, in order.
    std::vector<std::u16string> ShownNames() const;

private:
    void BuildControls();
    void ShowNames(QListWidget* list, const std::vector<std::u16string>& names);

    Services services_;
    QListWidget* machines_ = nullptr;
    QListWidget* shown_ = nullptr;
};

}  // namespace ovra
