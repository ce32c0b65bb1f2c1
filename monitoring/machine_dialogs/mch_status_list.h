#pragma once

// moc cannot read the standard headers behind it; it needs no more than the name.
#ifndef Q_MOC_RUN
#include "machines/registry/machine_specifier.h"
#endif

#include <QDialog>

#include <string>

class QListWidget;

namespace ovra {

class MachineRegistry;

// "Set Machine Status" (template 150): the states one machine may be set to
// (MachineStatusChoices), the one its current status name begins first
// selected. The list is filled when the dialog first shows, from the
// machine's status and configuration copied under its lock; the lock is not
// held while the dialog runs. OK takes the selected name, empty when the list
// is empty. UI thread only.
class CMchStatusList : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 150;
    static constexpr int kStatusList = 1494;

    explicit CMchStatusList(MachineRegistry& machines, QWidget* parent = nullptr);

    MachineSpecifier m_Machine;  // set by the caller before exec()
    std::string m_StatusName;    // in: the current status's name; out: the chosen one (UTF-8)

    void setVisible(bool visible) override;
    void accept() override;

private:
    void OnInitDialog();

    MachineRegistry& machines_;
    QListWidget* list_ = nullptr;
    bool initialized_ = false;
};

}  // namespace ovra
