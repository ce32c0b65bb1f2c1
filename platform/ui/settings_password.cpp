#include "platform/ui/settings_password.h"

#include <utility>

namespace ovra {

namespace {

// UI thread only, like every caller.
SettingsPasswordCheck& InstalledCheck()
{
    static SettingsPasswordCheck check;
    return check;
}

}  // namespace

bool CheckSettingsPassword(int kind)
{
    // A copy: the check runs a modal dialog, during which a test's scope may
    // end and replace the installed function.
    const SettingsPasswordCheck check = InstalledCheck();
    if (!check)
        return false;
    return check(kind);
}

SettingsPasswordCheck InstallSettingsPasswordCheck(SettingsPasswordCheck check)
{
    return std::exchange(InstalledCheck(), std::move(check));
}

}  // namespace ovra
