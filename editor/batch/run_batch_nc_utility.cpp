/*
 * Leads the user through one batch run and reports how it ended. RunBatchNcUtility asks its
 * questions in a fixed order and returns at the first refusal, so the folder operation starts only
 * after a Yes. The folder text from the picker, with its closing backslash, serves the warning,
 * the operation and the outcome message alike.
 */
#include "editor/batch/run_batch_nc_utility.h"

#include "editor/batch/batch_nc_files.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/settings_password.h"
#include "platform/ui/wait_cursor.h"

#include <QString>

#include <system_error>

namespace ovra {
namespace {

// The length is passed along because a string_view need not end in a NUL.
QString Latin1(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

QString ConfirmationText(const BatchNcOperationInfo& info, const QString& folder)
{
    return QStringLiteral("WARNING! PLEASE, BACK UP YOUR FILES FIRST!\n\nThis utility will ") +
           Latin1(info.description) + QStringLiteral(" for all files in\n\n") + folder +
           QStringLiteral("\n\nAre you sure you want to continue?");
}

QString OutcomeText(BatchNcOperation operation, const QString& folder, const std::error_code& error)
{
    // The error is tested first, so a failed percent search does not point the user to a list that
    // may be incomplete.
    if (error)
        return QStringLiteral("Failed to operate on all files in ") + folder + QStringLiteral(": ") +
               Utf8ToQString(error.message());
    // The list's name can follow the folder directly, since the folder already ends in a
    // backslash.
    if (operation == BatchNcOperation::PercentSearch)
        return folder + Latin1(kPercentListName) + QStringLiteral(" contains the list of files missing the % sign.");
    return QStringLiteral("Done.");
}

}  // namespace

void RunBatchNcUtility(BatchNcOperation operation, const std::filesystem::path& start_folder, QWidget* parent)
{
    if (!CheckSettingsPassword())
        return;
    // Looked up before the picker opens, because the picker's title comes from the row.
    const BatchNcOperationInfo* const info = FindBatchNcOperation(operation);
    if (info == nullptr)
        return;

    CDirDialog picker(PathToQString(start_folder), {}, parent);
    picker.SetTitle(Latin1(info->title));
    if (picker.DoModal() != DialogResult::Ok)
        return;
    const QString folder = picker.GetFolderWithBackslash();

    MessageBoxRequest confirmation;
    confirmation.text = ConfirmationText(*info, folder);
    confirmation.buttons = MessageButtons::YesNo;
    confirmation.icon = MessageIcon::Error;
    confirmation.parent = parent;
    if (ShowMessageBox(confirmation) != DialogResult::Yes)
        return;

    WaitCursor wait;
    const std::error_code error = ApplyBatchToFolder(QStringToPath(folder), operation);
    // Ended before the message box, which would otherwise wait for its answer under the wait
    // cursor.
    wait.End();

    ShowMessageBox(OutcomeText(operation, folder, error), MessageButtons::Ok, MessageIcon::None, parent);
}

}  // namespace ovra
