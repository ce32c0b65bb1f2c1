#pragma once

#include <functional>
#include <utility>

namespace ovra {

// The settings password guard.
//
// The station can protect its settings, transfer and remote commands with
// one password. Every such command asks first, and does nothing more when
// the answer is false:
//
//   void COVRADNCApp::OnRs232Parameters()
//   {
//       if (!CheckSettingsPassword())
//           return;
//       ...
//   }
//
// Callers: File New, the RS232 parameters, remote settings and other options
// commands, the directory log commands and the file clean-up utilities; the
// transmit, receive and repositioning commands; the remote send/receive
// command and the opening of a machine's shift file; in the remote
// send/receive dialog its two folder browse buttons and its machine list
// button.
//
// CheckSettingsPassword lives here, below the shell, so that the remote
// dialogs and the editor's batch utilities can call it; the check itself
// (reading the stored password, the password dialog) belongs to the shell,
// which installs it at start-up. Without an installed check every call
// refuses, so a station that forgot to install one never opens its settings.
//
// What the station's check does: true at once when no password is set (no
// "psw.sys" in the program folder, or its first line empty); otherwise it
// shows the modal "Password" dialog and is true exactly when the user typed
// the password and pressed OK. Cancel is false. The user may try as often as
// they like.
//
// UI thread only: the check may show a modal dialog and run its event loop,
// so a caller must not hold a lock or rely on nothing else running meanwhile.

// `kind` names what is being protected. Every caller passes 0 today (there
// is one password for everything); the installed check receives it.
using SettingsPasswordCheck = std::function<bool(int kind)>;

// True when the protected command may run.
bool CheckSettingsPassword(int kind = 0);

// Installs the check CheckSettingsPassword calls; an empty function removes
// it (every call then refuses). Returns the one it replaced. The shell calls
// this once at start-up; tests use ScopedSettingsPasswordCheck.
SettingsPasswordCheck InstallSettingsPasswordCheck(SettingsPasswordCheck check);

// Installs a check for a scope and puts the previous one back after it. In
// tests of code below the shell:
//
//   ScopedSettingsPasswordCheck allow([](int) { return true; });
//   ScopedSettingsPasswordCheck refuse([](int) { return false; });
class ScopedSettingsPasswordCheck {
public:
    explicit ScopedSettingsPasswordCheck(SettingsPasswordCheck check)
        : previous_(InstallSettingsPasswordCheck(std::move(check)))
    {
    }
    ~ScopedSettingsPasswordCheck() { InstallSettingsPasswordCheck(std::move(previous_)); }
    ScopedSettingsPasswordCheck(const ScopedSettingsPasswordCheck&) = delete;
    ScopedSettingsPasswordCheck& operator=(const ScopedSettingsPasswordCheck&) = delete;

private:
    SettingsPasswordCheck previous_;
};

}  // namespace ovra
