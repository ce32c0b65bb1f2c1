/*
 * Puts the settings password in front of the setup dialog; when the check fails, the command ends
 * without opening it.
 */
#include "serial/dialogs/serial_parameters.h"

#include "foundation/app_path_configuration.h"
#include "platform/ui/settings_password.h"

namespace ovra {

void RunSerialParametersCommand(QWidget* parent)
{
    if (!CheckSettingsPassword())
        return;
    RunSerialParametersDialog(AppPathConfiguration::Instance()->GetSetupFolder(), parent);
}

}  // namespace ovra
