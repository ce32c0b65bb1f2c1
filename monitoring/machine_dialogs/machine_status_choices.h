#pragma once

#include "machines/config/monitoring_configuration.h"
#include "machines/states/machine_status.h"

#include <QStringList>

#include <string>
#include <vector>

namespace ovra {

// The built-in state names the status list offers besides the shop's own.
inline constexpr const char* kProductionChoice = "PRODUCTION";
inline constexpr const char* kSetupChoice = "SETUP";

// The states a user may set a machine to, in the order the "Set Machine
// Status" list shows them (UTF-8):
// - "PRODUCTION", unless the machine stands locked in production (a status
//   that, normalized, is production with the cycle off and the lock on);
// - the terminating states, then the standard states, each in list order,
//   empty names skipped;
// - "SETUP" when a download starts a set-up, or the set-up state has a
//   command a machine can send.
// The list may be empty.
std::vector<std::string> MachineStatusChoices(const MachineStatus& current, const MonitoringConfiguration& monitoring);

// The first item that begins with `name`, compared without regard to case
// (as a list box finds a string); 0 when none does or the list is empty.
int FindItemStartingWith(const QStringList& items, const QString& name);

}  // namespace ovra
