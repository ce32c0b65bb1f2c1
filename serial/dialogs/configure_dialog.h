#pragma once

#include "serial/dialogs/configure_controls.h"

#include <QDialog>

#include <filesystem>

class QComboBox;

namespace ovra {

// "Configure / manualDNC": edits the ten serial setups of SerialSetupTable in
// place and saves them with "Save && Exit". The controls always show the
// setup at CurrentSerialSetup; choosing another name first stores the shown
// values into it, so edits survive switching setups until "Cancel" reloads
// the file and drops them all.
//
// Modal, built on the stack of the RS232 parameters command; UI thread only.
class CConfigure final : public QDialog {
    Q_OBJECT

public:
    // Reads "ComConf.sys" of `setupFolder` into the table and shows the
    // current setup; "Save && Exit" writes the file there.
    explicit CConfigure(std::filesystem::path setupFolder, QWidget* parent = nullptr);

    // The current setup into the controls, and back.
    void LoadControls();
    void StoreControls();

    // "Save && Exit": stores the shown setup and writes the file; a failed
    // write is reported ("File open error") and the dialog still closes
    // with OK. Refused while no name is selected.
    void accept() override;
    // "Cancel", Esc and the close button: reloads the file, dropping every
    // edit made since the dialog opened.
    void reject() override;

private:
    void BuildControls();
    void OnInitDialog();
    ConfigureControls ReadControls() const;
    void ShowControls(const ConfigureControls& controls);
    HandshakeBoxes ReadHandshake() const;
    void ShowHandshake(const HandshakeBoxes& boxes);

    void OnNameDropDown();
    void OnNameSelected(int index);
    void OnChangeName();
    void OnHandshakeClicked(HandshakeClick clicked);

    std::filesystem::path setup_folder_;
    QComboBox* names_ = nullptr;  // list 1320
};

}  // namespace ovra
