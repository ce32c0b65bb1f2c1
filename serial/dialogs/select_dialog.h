#pragma once

#include <QDialog>

#include <filesystem>

class QComboBox;

namespace ovra {

// "Select configuration": picks the current serial setup before a transfer
// and shows its settings read-only. Opens on the setups reloaded from
// "ComConf.sys"; a pick in the list sets CurrentSerialSetup at once, so it
// stays current whichever button ends the dialog. Callers go on with the
// transfer only when it ends with "Continue" (QDialog::Accepted).
//
// Modal, built on the stack of a transmit, receive or terminal command; UI
// thread only.
class CSelect final : public QDialog {
    Q_OBJECT

public:
    explicit CSelect(std::filesystem::path setupFolder, QWidget* parent = nullptr);

    // Fills the sixteen texts from the current setup.
    void ShowSetupDetails();

private:
    void BuildControls();
    void OnInitDialog();
    void OnSetupSelected(int index);

    std::filesystem::path setup_folder_;
    QComboBox* setups_ = nullptr;  // list 1384
};

}  // namespace ovra
