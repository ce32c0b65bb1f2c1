/*
 * Runs the two menu commands for the directory log. Both begin with ChooseMachineFolder, which
 * asks for the password and the machine and gives the folder where the next dialog starts. The
 * create command hands the picked folder to WriteDirectoryLog and turns the outcome into a message
 * or silence; the view command passes an existing file to `open_in_editor`. Cancelling a dialog
 * ends the command without a message.
 */
#include "shell/directory_log/directory_log_commands.h"

#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/settings_password.h"
#include "shell/directory_log/directory_log.h"
#include "shell/monitoring_dialogs/mch_select.h"

#include <optional>

namespace ovra {

namespace {

constexpr const char* kTitle = "Directory log";

// The password, the machine and its download folder (empty when the folder
// is not mapped); nullopt when the command ends here.
std::optional<std::filesystem::path> ChooseMachineFolder(const DirectoryLogServices& services, QWidget* parent)
{
    if (!CheckSettingsPassword())
        return std::nullopt;
    CMchSelect select(*services.machines, parent);
    if (select.exec() != QDialog::Accepted)
        return std::nullopt;
    // The dialog hands back a name, not a machine, so the lookup can fail even after it was
    // accepted.
    const MachineSpecifier machine = services.machines->FindByName(select.m_MachineName.toStdString(), true);
    if (machine.IsInvalid()) {
        ShowMessageBox(QString::fromLatin1(kNoMachineNameFound), MessageButtons::Ok, MessageIcon::None, parent);
        return std::nullopt;
    }
    // The path goes into the return value before `locked` is destroyed at the end of this
    // function, so the dialogs that follow run without it.
    LockedMachine locked(services.machines->GetMachine(machine));
    return locked.Dnc().DownloadFolderPath();
}

}  // namespace

void OnCreateDirectoryLog(const DirectoryLogServices& services, QWidget* parent)
{
    const std::optional<std::filesystem::path> start = ChooseMachineFolder(services, parent);
    // Tests the optional, not the path: an empty path still goes on to the picker.
    if (!start)
        return;
    CDirDialog picker(PathToQString(*start), {}, parent);
    picker.SetTitle(QString::fromLatin1(kTitle));
    if (picker.DoModal() != DialogResult::Ok || picker.GetFolderPath().isEmpty())
        return;
    const std::filesystem::path folder = QStringToPath(picker.GetFolderPath());
    // The outcomes are all listed without a default, so a compiler can warn when a new one is not
    // handled here.
    switch (WriteDirectoryLog(folder)) {
    case DirectoryLogOutcome::kFolderUnreadable:
        ShowMessageBox(QStringLiteral("The folder %1 cannot be read.").arg(PathToQString(folder)), MessageButtons::Ok,
                       MessageIcon::Warning, parent);
        break;
    case DirectoryLogOutcome::kWriteFailed:
        ShowMessageBox(QStringLiteral("The directory log %1 could not be written.")
                           .arg(PathToQString(folder / kDirectoryLogName)),
                       MessageButtons::Ok, MessageIcon::Warning, parent);
        break;
    case DirectoryLogOutcome::kWritten:
    case DirectoryLogOutcome::kNotCreated:
        break;
    }
}

void OnViewDirectoryLog(const DirectoryLogServices& services, QWidget* parent)
{
    const std::optional<std::filesystem::path> start = ChooseMachineFolder(services, parent);
    if (!start)
        return;
    CFileDialogEx dialog(true, {}, {}, 0, QStringLiteral("DirLog file (*.sys)|*.sys||"), parent);
    dialog.SetTitle(QString::fromLatin1(kTitle));
    dialog.SetInitialFolder(PathToQString(*start));
    if (dialog.DoModal() != DialogResult::Ok)
        return;
    const std::filesystem::path log = QStringToPath(dialog.GetPathName());
    std::error_code error;
    // This overload of exists does not throw; a file whose status cannot be read counts as
    // missing.
    if (log.empty() || !std::filesystem::exists(log, error)) {
        ShowMessageBox(QString::fromLatin1(kNoDirectoryLog), MessageButtons::Ok, MessageIcon::None, parent);
        return;
    }
    // The callback may be unset, and calling an empty std::function throws std::bad_function_call.
    if (services.open_in_editor)
        services.open_in_editor(log);
}

}  // namespace ovra
