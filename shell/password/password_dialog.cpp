/*
 * Shows the modal password dialog and answers whether a protected command may run.
 * AskSettingsPassword first asks a PasswordPrompt whether a password is set and builds CPassword
 * only then. The dialog hands each entry to that same prompt, and the outcome comes back through
 * exec(). The prompt lives for one call, so nothing here remembers an accepted password for the
 * next command.
 */
#include "shell/password/password_dialog.h"

#include "foundation/app_path_configuration.h"
#include "foundation/settings_password_hash.h"
#include "foundation/text_conversion.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/settings_password.h"
#include "shell/dialogs/dialog_buttons.h"
#include "shell/password/password_prompt.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <stdexcept>
#include <string>

namespace ovra {

CPassword::CPassword(PasswordPrompt& prompt, QWidget* parent) : QDialog(parent), prompt_(prompt)
{
    setWindowTitle(QStringLiteral("Password"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Enter the settings password:"), this);
    layout->addWidget(label);
    password_ = new QLineEdit(this);
    SetControlId(password_, kPasswordEdit);
    // Password mode also keeps the text out of input methods' predictions and
    // off the clipboard (no copy or cut).
    password_->setEchoMode(QLineEdit::Password);
    label->setBuddy(password_);
    layout->addWidget(password_);
    layout->addStretch(1);
    layout->addWidget(MakeDialogButtons(this));
    setMinimumWidth(280);
    password_->setFocus();
}

CPassword::~CPassword()
{
    // The edit's text is not needed once the dialog ends.
    password_->clear();
}

void CPassword::accept()
{
    std::u16string typed_wide = ToU16String(password_->text());
    std::string typed;
    // Starting from Refused makes a failed conversion end like a wrong password: the message
    // appears and the dialog stays open.
    PasswordVerdict verdict = PasswordVerdict::Refused;
    try {
        typed = ToUtf8(typed_wide);
        verdict = prompt_.Check(typed);
    } catch (const std::runtime_error&) {
        // ToUtf8 fails only past 2^31 units, far more than an edit holds.
    }
    // The catch falls through to here, so both copies are wiped on every handled path, and before
    // the message box is shown.
    WipeSecret(typed);
    WipeSecret(typed_wide);

    if (verdict == PasswordVerdict::Accepted) {
        password_->clear();
        QDialog::accept();
        return;
    }
    ShowMessageBox(Utf8ToQString(PasswordVerdictMessage(verdict)), MessageButtons::Ok, MessageIcon::Warning, this);
    password_->selectAll();
    password_->setFocus();
}

bool AskSettingsPassword(const std::filesystem::path& program_folder, std::shared_ptr<ILogger> logger,
                         QWidget* parent)
{
    PasswordPrompt prompt(program_folder, std::move(logger));
    if (!prompt.PasswordIsSet())
        return true;
    // The dialog keeps only a reference to the prompt, so the prompt is declared first and
    // destroyed last.
    CPassword dialog(prompt, parent);
    return dialog.exec() == QDialog::Accepted;
}

void InstallStationSettingsPasswordCheck()
{
    // The active window is looked up at each check, not at installation, because it changes while
    // the program runs.
    InstallSettingsPasswordCheck([](int /*kind: one password guards everything*/) {
        return AskSettingsPassword(AppPathConfiguration::Instance()->GetBasePath(), nullptr,
                                   QApplication::activeWindow());
    });
}

}  // namespace ovra
