#include "remote/hardware_report.h"

#include "activity/updates/machine_update_apply.h"

namespace ovra {

void ApplyHardwareUpdate(MachineEntry& machine, MachineUpdate&& update, Ticks now)
{
    // The applier takes the machine's lock, keeps the device list, raises
    // the changed flag for board codes and composes the hardware e-mails.
    ApplyUpdateLocked(machine, std::move(update), now);
}

}  // namespace ovra
