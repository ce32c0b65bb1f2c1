#pragma once

#include "monitoring/shift_start/shift_start_rows.h"

#include <QDialog>

#include <filesystem>
#include <string_view>
#include <vector>

class QListWidget;
class QWidget;

namespace ovra {

class AppPathConfiguration;
class MachineRegistry;

// What the dialog reads. Each outlives it.
struct ShiftStartServices {
    AppPathConfiguration* folders = nullptr;  // required: "_SETUP" and the servers' "_TMP"
    MachineRegistry* machines = nullptr;      // required
};

// "Shift start" (template 160): when each shift and its first cycle started,
// one list entry per machine (current shift) or per ".MON" file of the chosen
// shift (previous shift), and the selected entries saved as a CSV report.
// The list sorts its entries ignoring ASCII case; each carries the index of
// its row in m_Rows, and the report follows the list's order.
// Without Q_OBJECT: it declares no signals or slots, and moc cannot read the
// machine model's headers.
class CShiftStart : public QDialog {
public:
    static constexpr int kTemplateId = 160;
    static constexpr int kList = 1511;
    static constexpr int kSave = 1512;
    static constexpr int kSelectAll = 1513;
    static constexpr int kClearSelection = 1514;
    static constexpr int kExit = 1;

    CShiftStart(QWidget* parent, ShiftStartServices services);

    // Empty: the current shift. Set before exec(): the previous shift, the
    // open dialog starting in this folder.
    std::filesystem::path m_MonitoringFolder;
    std::vector<ShiftStartRow> m_Rows;

    void setVisible(bool visible) override;

    void OnSave();
    void OnSelectAll();
    void OnClearSelection();

    // The list's texts, top to bottom.
    std::vector<std::u16string> ListTexts() const;

private:
    void OnInitDialog();
    void LoadCurrentShift();
    void LoadPreviousShift();
    void AddRow(std::string name, const ShiftStartTexts& texts);
    void AddEntries(std::vector<ShiftStartEntry> entries);

    ShiftStartServices services_;
    QListWidget* list_ = nullptr;
    bool initialized_ = false;
};

}  // namespace ovra
