#pragma once

#include "remote/dashboard_rotation.h"
#include "remote/dashboard_settings.h"
#include "shell/monitoring_dialogs/mon_list_model.h"

#include <QDialog>

#include <filesystem>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;

namespace ovra {

class MachineRegistry;

// "Machine list Title" (template 157): asks for the text of a title. The
// caller sets m_Prompt, runs it and reads m_Title after OK.
class CTitleMachineList : public QDialog {
public:
    static constexpr int kTemplateId = 157;
    static constexpr int kPrompt = 1225;
    static constexpr int kTitle = 1226;

    explicit CTitleMachineList(QWidget* parent);

    std::u16string m_Prompt;
    std::u16string m_Title;

    void setVisible(bool visible) override;
    void accept() override;

private:
    QLabel* prompt_ = nullptr;
    QLineEdit* title_ = nullptr;
};

// What the monitoring list dialog reads and writes. Each outlives it.
struct MonListServices {
    MachineRegistry* machines = nullptr;  // required: the monitored machines, the names' group and channel
    std::filesystem::path setup_folder;   // "_SETUP": "MonList.sys" and "MonList2.sys"
};

// "Monitoring list" (template 156): builds the list of machines and titles
// the dashboards show, and edits the rotation's display times and the
// timeline options. The opener fills m_Settings and m_Rotation and reads
// them back after OK; the dialog writes the two list files itself.
// Without Q_OBJECT: it declares no signals or slots.
class CMonList : public QDialog {
public:
    static constexpr int kTemplateId = 156;
    static constexpr int kMachines = 1213;
    static constexpr int kDisplayed = 1215;
    static constexpr int kAdd = 1217;
    static constexpr int kInsert = 1221;
    static constexpr int kDelete = 1219;
    static constexpr int kAddMainTitle = 1222;
    static constexpr int kInsertMainTitle = 1235;
    static constexpr int kAddSubTitle = 1223;
    static constexpr int kInsertSubTitle = 1236;
    // The display times in the order of the rotation's dashboards.
    static constexpr std::array<int, kRotatingDashboardCount> kDisplayTimes = {1232, 1288, 1289, 1233, 1234};
    // The six timeline flags, then "pieces" (the order of MonListFlags).
    static constexpr std::array<int, MonListFlags::kCount> kFlags = {1951, 1952, 1953, 1954, 1955, 1956, 1237};
    static constexpr int kPieces = 1237;

    CMonList(QWidget* parent, MonListServices services);

    DashboardSettings m_Settings;
    DashboardRotation m_Rotation;

    void setVisible(bool visible) override;
    void accept() override;  // OnOK

    void OnAdd();
    void OnInsert();
    void OnDelete();
    void OnAddMainTitle();
    void OnAddSubTitle();
    void OnInsertMainTitle();
    void OnInsertSubTitle();
    void OnPiecesClicked(bool checked);

    // The displayed list's texts, top to bottom.
    const std::vector<std::u16string>& DisplayedItems() const { return model_.Items(); }

private:
    void OnInitDialog();
    void AddMachines(bool insert);
    void AddTitle(MonListTitleKind kind, bool insert);
    std::optional<std::size_t> CurrentDisplayedRow() const;

    MonListServices services_;
    MonListModel model_;
    QListWidget* machines_ = nullptr;
    QListWidget* displayed_ = nullptr;
    bool initialized_ = false;
};

}  // namespace ovra
