#pragma once

#include <QDialog>

#include <filesystem>
#include <memory>

class QLineEdit;

namespace ovra {

class ILogger;
class PasswordPrompt;

// The settings password dialog: caption "Password", a masked edit 1446, OK 1
// and Cancel 2. OK closes it only when the password matches (or none is set
// any more); an empty entry and a wrong one each show their message and the
// dialog stays open, for as many attempts as the user likes. Cancel closes
// it and the protected command does not run.
class CPassword : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 140;
    static constexpr int kPasswordEdit = 1446;

    // `prompt` outlives the dialog.
    explicit CPassword(PasswordPrompt& prompt, QWidget* parent = nullptr);
    ~CPassword() override;

    // OK's check.
    void accept() override;
    void OnOK() { accept(); }

private:
    PasswordPrompt& prompt_;
    QLineEdit* password_;
};

// The station's password check: true at once when no password is set in
// `program_folder`, else CPassword modally, true when it ended with OK.
// `logger` null: the station's logger.
bool AskSettingsPassword(const std::filesystem::path& program_folder, std::shared_ptr<ILogger> logger = nullptr,
                         QWidget* parent = nullptr);

// Installs AskSettingsPassword on the station's program folder as the check
// behind CheckSettingsPassword (platform/ui/settings_password.h), the dialog
// centred on the active window. The application calls it at start-up.
void InstallStationSettingsPasswordCheck();

}  // namespace ovra
