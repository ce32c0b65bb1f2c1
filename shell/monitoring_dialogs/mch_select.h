#pragma once

#include <QDialog>
#include <QString>

#include <string>
#include <vector>

class QComboBox;

namespace ovra {

class MachineRegistry;

// The names (UTF-8) of the first server's machines that have a program
// folder: a download or an upload folder text that is not empty, mapped to a
// local folder or not. Sorted as a sorted combo box keeps them: by name with
// ASCII letters folded, whatever their groups and channels. Each machine is
// locked only to copy its name and folders; no entry is made.
std::vector<std::string> MachinesWithProgramFolders(MachineRegistry& machines);

// "Machine Selection" (template 153): the machines above in an editable
// combo box, the first selected. OK takes the text (chosen or typed) and
// ends as Cancel when it is empty; the caller looks the name up itself.
class CMchSelect : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 153;
    static constexpr int kMachineCombo = 1083;

    explicit CMchSelect(MachineRegistry& machines, QWidget* parent = nullptr);

    QString m_MachineName;  // the result

    void setVisible(bool visible) override;
    void accept() override;

private:
    void OnInitDialog();

    MachineRegistry& machines_;
    QComboBox* combo_ = nullptr;
    bool initialized_ = false;
};

}  // namespace ovra
