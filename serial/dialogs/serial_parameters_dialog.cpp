/*
 * Runs the setup editor modally and, when it ends without being accepted, sees to it that a setup
 * file exists.
 */
#include "serial/dialogs/serial_parameters.h"

#include "foundation/find_file_no_case.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "serial/dialogs/configure_dialog.h"
#include "serial/serial_setup_file.h"

namespace ovra {

int RunSerialParametersDialog(const std::filesystem::path& setupFolder, QWidget* parent)
{
    CConfigure dialog(setupFolder, parent);
    const int result = dialog.exec();
    if (result == QDialog::Accepted)
        return result;
    // The search comes first: a file that is found ends the condition, so saving is tried only for
    // a missing file.
    if (!FindFileNoCase(setupFolder, kSerialSetupFileName) && !SaveSerialSetups(setupFolder))
        ShowMessageBox(Utf8ToQString(kSerialSetupFileOpenError), MessageButtons::Ok, MessageIcon::None, parent);
    return result;
}

}  // namespace ovra
